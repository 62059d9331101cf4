// Frame arithmetic of the timeline.
#include "platform/flash/flash_timeline.h"

#include <algorithm>

namespace glowmere {

// Load leaves loop_ alone, so a loop setting made before the movie arrives still holds; the floors
// of 1 keep the length that Advance takes a remainder by above zero.
void FlashTimeline::Load(int totalFrames, uint16_t frameRate88, uint32_t nowMs) {
    totalFrames_ = std::max(totalFrames, 1);
    rate88_ = std::max<uint16_t>(frameRate88, 1);
    playing_ = true;
    position_ = 0;
    lastMs_ = nowMs;
}

void FlashTimeline::Unload() {
    totalFrames_ = 0;
    rate88_ = 0;
    playing_ = false;
    position_ = 0;
}

void FlashTimeline::Advance(uint32_t nowMs) {
    // Unsigned difference: the counter's wrap costs nothing as long as the
    // timeline is asked at least once every 49 days.
    const uint32_t elapsed = nowMs - lastMs_;
    lastMs_ = nowMs;
    if (!playing_ || totalFrames_ == 0) {
        return;
    }
    // Example: at 12 frames a second (rate 3072), 500 ms adds 1,536,000 units, which is six frames
    // of 256,000.
    position_ += uint64_t{elapsed} * rate88_;
    const uint64_t length = static_cast<uint64_t>(totalFrames_) * kFrameUnits;
    if (position_ < length) {
        return;
    }
    if (loop_) {
        position_ %= length;
    } else {
        // Without looping the position parks at the start of the last frame, so CurrentFrame then
        // reports the total.
        position_ = length - kFrameUnits;
        playing_ = false;
    }
}

void FlashTimeline::Play(uint32_t nowMs) {
    Advance(nowMs);
    // On an unloaded timeline Play leaves it stopped, since there is nothing to run.
    playing_ = totalFrames_ > 0;
}

void FlashTimeline::Stop(uint32_t nowMs) {
    Advance(nowMs);
    playing_ = false;
}

void FlashTimeline::Rewind(uint32_t nowMs) {
    Advance(nowMs);
    position_ = 0;
}

void FlashTimeline::GotoFrame(int frame, uint32_t nowMs) {
    Advance(nowMs);
    if (totalFrames_ == 0) {
        return;
    }
    // Example: frame 0 on a 10-frame timeline goes to frame 1, and frame 99 goes to frame 10.
    position_ = static_cast<uint64_t>(std::clamp(frame, 1, totalFrames_) - 1) * kFrameUnits;
}

void FlashTimeline::SetLoop(bool loop, uint32_t nowMs) {
    Advance(nowMs);
    loop_ = loop;
}

int FlashTimeline::CurrentFrame(uint32_t nowMs) {
    Advance(nowMs);
    return totalFrames_ == 0 ? 0 : static_cast<int>(position_ / kFrameUnits) + 1;
}

bool FlashTimeline::Playing(uint32_t nowMs) {
    Advance(nowMs);
    return playing_;
}

}  // namespace glowmere
