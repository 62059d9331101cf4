// The end test of a playing Flash item.
#include "runtime/show/flash_frame_watch.h"

namespace glowmere {

bool FlashFrameWatch::Ends(bool playing, int frame, int totalFrames, bool loop, std::time_t now,
                           int limitSeconds) {
    if (!playing && now - FlashLastChange > limitSeconds)
        return true;
    bool standsStill = false;
    if (frame == totalFrames) {
        if (frame == FlashLastFrame)
            standsStill = true;
        else
            FlashLastChange = now;
    } else if (frame < FlashLastFrame) {
        // Back to an earlier frame: the end of an item that does not loop. A looping
        // one that came round to frame 1 has made no progress by that.
        if (!loop)
            return true;
        if (frame == 1)
            standsStill = true;
        else
            FlashLastChange = now;
    } else if (frame == FlashLastFrame || frame == 1) {
        standsStill = true;
    } else {
        FlashLastChange = now;
    }
    FlashLastFrame = frame;
    return standsStill && limitSeconds > 0 && now - FlashLastChange > limitSeconds;
}

}  // namespace glowmere
