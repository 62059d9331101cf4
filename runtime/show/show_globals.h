// The show's program-wide state: one show window exists per process, and its timer
// thread, its handlers and the full-screen window share these values. The
// transition handshake has its own (TransitionGlobals), start-up its own
// (ProgramGlobals, read by the application only).
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/graphics/geometry.h"
#include "runtime/show/show_state.h"

namespace glowmere {

struct ShowGlobals {
    // (0, 0, width, height) of the show window: every screen size and rectangle of
    // the show, so that drawing into the buffers always starts at (0, 0).
    Rect ScreenRect;
    // 1 from posting a repaint until it has run; set by the timer thread.
    std::atomic<int> RepaintPending{0};
    // A scheduler step is running further up the UI thread's stack.
    int InTimerStep = 0;
    // How many times the close sequence ran.
    int CloseCount = 0;
    // The tick count when the first item began, 0 before.
    uint32_t FirstItemTick = 0;
    // The state after which the current text began: 9 picture, 6 movie, 5 Flash.
    int TextFollowsState = ShowPictureTransition;
    // Cleared the first time a show without media paints its background.
    int FirstBackground = 1;

    // Back to the state of a program that has shown nothing yet.
    void Reset();
};

extern ShowGlobals TheShow;

}  // namespace glowmere
