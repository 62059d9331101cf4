// CDrawWnd's movies: the copy of a movie member to a temporary file, opening and
// placing it, the transition to its first frame, playing it and capturing its
// last frame. Not played yet: the copy never starts, so the scheduler counts the
// movie as shown and chooses again; should a movie state be reached, it ends the
// item. The movie player fills this file in, reading its items and background from
// movieGroup_ and the saver from the show's inputs.
#include "runtime/show/draw_wnd.h"

namespace glowmere {

int CDrawWnd::StartCopyMovie(int) {
    return ShowStart;
}

void CDrawWnd::OnStateMoviePrepare() {
    ShowState = ShowStart;
}

void CDrawWnd::OnStateMovieTransition() {
    ShowState = ShowStart;
}

void CDrawWnd::OnStateMoviePlay() {
    ShowState = ShowStart;
}

}  // namespace glowmere
