// CSaverWnd: the show window of the full-screen modes. Everything on screen comes
// from CDrawWnd; this class decides when the show ends: on the input the exit
// condition allows, the mouse moving beyond its threshold, or the window losing
// activation.
#pragma once

#include <cstdint>

#include "runtime/show/draw_wnd.h"

namespace glowmere {

class CSaverWnd : public CDrawWnd {
  public:
    static constexpr int kEscapeKey = 27;

    explicit CSaverWnd(ShowInputs inputs) : CDrawWnd(std::move(inputs), true) {}

    // Window creation, then the desktop's values from the inputs; -1 when the show
    // has nothing to do.
    int OnCreate(ShowHost* host, int width, int height);

    void RequestClose();
    void ReadSaverSettings(const SaverValueReader& values);
    // No screen saver password exists on this platform: locking is the desktop's job.
    bool VerifyPassword();
    bool MovedBeyondThreshold(Point cursor) const;

    // Input, as the window receives it. `key` is a virtual key code (27 for Esc).
    void OnKeyDown(int key);
    void OnSysKeyDown();
    void OnMouseButton();
    void OnMouseMove(Point cursor);
    // The window or the application lost (false) or gained activation.
    void OnActivate(bool active);
    void OnActivateApp(bool active);
    // Whether the standard cursor is shown over the window.
    bool CursorShown() const { return VerifyingPassword || CursorVisible; }

    // The window's close event: acts only on a close that RequestClose asked for.
    void OnClose() override;
    // A close from outside the window (the desktop stopping the saver): the same
    // sequence as any requested close.
    void CloseNow();

    uint32_t StartTick = 0;
    int PasswordDelay = 0;
    int MouseThreshold = 3;
    int VerifyingPassword = 0;
    int CloseRequested = 0;
};

}  // namespace glowmere
