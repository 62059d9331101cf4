// The timeline of a loaded animation: which frame shows, and whether it plays.
// Frames are numbered 1 to the total, the way the show's end test counts them.
// Time is whatever millisecond counter the caller passes in (the show's clock,
// wrapping at 2^32); the timeline moves only when it is asked, so a test can step
// it by hand.
#pragma once

#include <cstdint>

namespace glowmere {

class FlashTimeline {
  public:
    // Starts a timeline of `totalFrames` (at least 1) at `frameRate88` frames a
    // second in 8.8 fixed point (at least 1), on frame 1, playing, as a freshly
    // loaded animation does. The loop setting is kept.
    void Load(int totalFrames, uint16_t frameRate88, uint32_t nowMs);
    // No animation: frame 0 of 0, not playing.
    void Unload();
    bool IsLoaded() const { return totalFrames_ > 0; }

    // Every call below first brings the timeline up to `nowMs`.
    void Play(uint32_t nowMs);
    void Stop(uint32_t nowMs);
    // Back to frame 1; playing or not stays as it was.
    void Rewind(uint32_t nowMs);
    // To `frame`, held to 1..total; playing or not stays as it was.
    void GotoFrame(int frame, uint32_t nowMs);
    // Looping starts again at frame 1 after the last frame; otherwise playback
    // stops on the last frame once that frame's time is up.
    void SetLoop(bool loop, uint32_t nowMs);

    int CurrentFrame(uint32_t nowMs);
    bool Playing(uint32_t nowMs);
    int TotalFrames() const { return totalFrames_; }
    bool Loop() const { return loop_; }

  private:
    void Advance(uint32_t nowMs);

    // A frame lasts kFrameUnits units; the position grows by the elapsed
    // milliseconds times the 8.8 rate, so no rounding builds up over a long run.
    static constexpr uint64_t kFrameUnits = 256 * 1000;

    int totalFrames_ = 0;
    uint16_t rate88_ = 0;
    bool loop_ = true;  // the control loops until told otherwise
    bool playing_ = false;
    uint64_t position_ = 0;  // units since the start of frame 1
    uint32_t lastMs_ = 0;
};

}  // namespace glowmere
