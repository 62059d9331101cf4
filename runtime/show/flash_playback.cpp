// CDrawWnd's Flash items: the copy of an SWF member to a temporary file, the
// control made for it, the transition to its first picture and its play to the
// end. Not played yet: the copy never starts, so the scheduler counts the item as
// shown and chooses again; should a Flash state be reached, it ends the item. The
// Flash player fills this file in, with CShockwaveFlash, flashGroup_ and the
// show's inputs.
#include "runtime/show/draw_wnd.h"

namespace glowmere {

int CDrawWnd::StartCopySwf(int) {
    return ShowStart;
}

void CDrawWnd::OnStateFlashPrepare() {
    ShowState = ShowStart;
}

void CDrawWnd::OnStateFlashTransition() {
    ShowState = ShowStart;
}

void CDrawWnd::OnStateFlashPlay() {
    ShowState = ShowStart;
}

}  // namespace glowmere
