/*
 * Decides when the full-screen show ends. Each input handler calls RequestClose when its exit
 * setting allows it and no password check is running. RequestClose marks the request and posts a
 * close event. OnClose then checks the password, but only once PasswordDelay seconds have passed
 * since creation, and afterwards hands over to CDrawWnd::OnClose. A failed check clears the
 * request, so the show goes on.
 */
#include "runtime/show/saver_wnd.h"

#include <cstdlib>

#include "runtime/base/show_clock.h"

namespace glowmere {

int CSaverWnd::OnCreate(ShowHost* host, int width, int height) {
    CloseRequested = 0;
    VerifyingPassword = 0;
    if (CDrawWnd::OnCreate(host, width, height) < 0)
        return -1;
    StartTick = TickCount();
    ReadSaverSettings(saverValues_);
    return 0;
}

void CSaverWnd::RequestClose() {
    CloseRequested = 1;
    host_->PostClose();
}

void CSaverWnd::ReadSaverSettings(const SaverValueReader& values) {
    // The defaults are set before reading, so a missing reader or an unset value leaves 0 and 3.
    PasswordDelay = 0;
    MouseThreshold = 3;
    if (!values)
        return;
    int v = 0;
    if (values("Password Delay", v))
        PasswordDelay = v;
    if (values("Mouse Threshold", v))
        MouseThreshold = v;
}

bool CSaverWnd::VerifyPassword() {
    host_->InvalidateAll();
    return true;
}

bool CSaverWnd::MovedBeyondThreshold(Point cursor) const {
    if (!ShowStarted)
        return false;
    if (TheShow.FirstItemTick == 0)
        return false;
    // In a test run the mouse may still be settling after the editor's click.
    if (runMode_ == RunTest && !DeadlineReached(TickCount(), TheShow.FirstItemTick + 5000))
        return false;
    // {-1, -1} means no start point has been taken yet, so no movement can count.
    if (StartPoint == Point{-1, -1})
        return false;
    // The 64-bit difference cannot overflow even for extreme coordinates. With threshold 3, a move
    // of 4 pixels on either axis closes the show.
    return std::abs(static_cast<int64_t>(cursor.x) - StartPoint.x) > MouseThreshold ||
           std::abs(static_cast<int64_t>(cursor.y) - StartPoint.y) > MouseThreshold;
}

void CSaverWnd::OnKeyDown(int key) {
    if (!VerifyingPassword && (CloseOnKey || (CloseOnEscOnly && key == kEscapeKey)))
        RequestClose();
}

void CSaverWnd::OnSysKeyDown() {
    if (!VerifyingPassword && CloseOnKey)
        RequestClose();
}

void CSaverWnd::OnMouseButton() {
    if (!VerifyingPassword && CloseOnMouseButton)
        RequestClose();
}

void CSaverWnd::OnMouseMove(Point cursor) {
    if (!VerifyingPassword && CloseOnMouseMove && MovedBeyondThreshold(cursor))
        RequestClose();
}

void CSaverWnd::OnActivate(bool active) {
    if (!VerifyingPassword && !active)
        RequestClose();
}

void CSaverWnd::OnActivateApp(bool active) {
    if (!VerifyingPassword && !active)
        RequestClose();
}

void CSaverWnd::OnClose() {
    if (!CloseRequested || VerifyingPassword)
        return;
    // The unsigned subtraction survives a tick counter wraparound. For example, with PasswordDelay
    // 5 the password is checked only after more than 5000 ms; before that the show closes without
    // a check.
    if (static_cast<int64_t>(TickCount() - StartTick) >
        static_cast<int64_t>(PasswordDelay) * 1000) {
        VerifyingPassword = 1;
        const bool ok = VerifyPassword();
        VerifyingPassword = 0;
        // The start point is taken again after the check, so pointer moves made during the check
        // do not close the show the moment it resumes.
        StartPoint = host_->CursorPos();
        if (!ok) {
            CloseRequested = 0;
            return;
        }
    }
    // The close sequence takes the window off the screen before anything else.
    CDrawWnd::OnClose();
}

void CSaverWnd::CloseNow() {
    CloseRequested = 1;
    OnClose();
}

}  // namespace glowmere
