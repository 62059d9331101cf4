// ShowHost: what the show window's logic needs of the real window around it. The
// Qt adapter implements it; tests use a recording fake.
#pragma once

#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/geometry.h"

namespace glowmere {

class TextDrawer;

class ShowHost {
  public:
    virtual ~ShowHost() = default;

    // Marks a part of the window for copying from the screen buffer.
    virtual void Invalidate(const Rect& r) = 0;
    virtual void InvalidateAll() = 0;
    // Copies the invalidated parts of `screen` to the window now, if there are any.
    // Called at the end of a frame, with the draw lock held.
    virtual void Present(const CDisplayDib& screen) = 0;

    // Posts the scheduler step and the frame composition to the UI thread. Called
    // from the timer thread.
    virtual void PostMmTimer() = 0;
    virtual void PostRepaint() = 0;

    // Mouse position in screen coordinates.
    virtual Point CursorPos() = 0;
    // What the screen shows under the window, scaled to the size of `out`; false
    // when the platform cannot tell.
    virtual bool SnapshotScreen(CDisplayDib& out) = 0;
    // The preview ends the program's loop; the full-screen window is destroyed.
    virtual void PostQuit(int code) = 0;
    virtual void DestroyWindow() = 0;
    // Queues a close event for the window on its own thread, which reaches the show
    // as OnClose.
    virtual void PostClose() = 0;
    // Takes the window off the screen at once and gives back the keyboard and the
    // pointer: the first step of every close, so the desktop is usable again while
    // the show's workers are still being stopped.
    virtual void HideAndRelease() = 0;

    // Draws the footer, the splash and the text effects; null where no text can be
    // drawn.
    virtual TextDrawer* Drawer() = 0;

    // Called from a movie player's own thread when it has a new frame: posts
    // CDrawWnd::OnMovieFrame to the UI thread. A host that shows no movies ignores it.
    virtual void PostMovieFrame() {}
    // While a movie or Flash item plays over it, the show window keeps the pointer's
    // input, so the exit condition still sees every click and move. A host without
    // a pointer ignores both.
    virtual void CaptureMouse() {}
    virtual void ReleaseMouse() {}
};

}  // namespace glowmere
