/*
 * Defines the single process-wide ShowGlobals and returns its fields to their starting values.
 */
#include "runtime/show/show_globals.h"

namespace glowmere {

ShowGlobals TheShow;

void ShowGlobals::Reset() {
    ScreenRect = Rect{};
    RepaintPending = 0;
    InTimerStep = 0;
    CloseCount = 0;
    FirstItemTick = 0;
    TextFollowsState = ShowPictureTransition;
    FirstBackground = 1;
}

}  // namespace glowmere
