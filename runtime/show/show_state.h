// The show scheduler's states, one step per timer tick: the scheduler's own
// (start, wait, text, the background and its transition) and three per kind of
// item, which its player steps (ItemPlayer::StateSet).
#pragma once

namespace glowmere {

enum ShowStateValue : int {
    ShowClosing = -1,
    ShowStart = 0,
    ShowWait = 1,
    ShowAnimatedPicture = 2,
    ShowFlashPrepare = 3,
    ShowFlashTransition = 4,
    ShowFlashPlay = 5,
    ShowMoviePlay = 6,
    ShowPictureLoad = 7,
    ShowMoviePrepare = 8,
    ShowPictureTransition = 9,
    ShowMovieTransition = 10,
    ShowText = 11,
    ShowBackground = 12,
    ShowBackgroundTransition = 13,
};

}  // namespace glowmere
