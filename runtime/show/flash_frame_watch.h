// The end test of a playing Flash item: once a tick the show reads the control's
// playing state and frame counter, and the item ends when it has stopped playing
// or stood still for longer than FlashLastFrameTime, or jumped back to an earlier
// frame without being set to loop. Time is counted in whole seconds, as time()
// gives it.
#pragma once

#include <ctime>

namespace glowmere {

class FlashFrameWatch {
  public:
    // The frame seen on the previous tick (-1 before the first item), and the
    // second at which the frame last moved in a way that counts as progress.
    int FlashLastFrame = -1;
    std::time_t FlashLastChange = 0;

    // Playback starts on `frame` at `now`.
    void Start(int frame, std::time_t now) {
        FlashLastFrame = frame;
        FlashLastChange = now;
    }

    // One tick with the control's answers; true when the item ends. `loop` is
    // whether the item was set to loop, `limitSeconds` FlashLastFrameTime (0: an
    // item that stands still never ends by that alone).
    bool Ends(bool playing, int frame, int totalFrames, bool loop, std::time_t now,
              int limitSeconds);
};

}  // namespace glowmere
