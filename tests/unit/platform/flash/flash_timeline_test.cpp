// The timeline: frames at the header's rate on a clock moved by hand, the two ways
// an animation ends, and the calls that move or halt it.
#include <gtest/gtest.h>

#include <string>

#include "platform/flash/flash_timeline.h"

namespace glowmere {
namespace {

struct Sample {
    uint32_t ms;
    int frame;
    bool playing;
};

void ExpectSamples(FlashTimeline& t, std::initializer_list<Sample> samples) {
    for (const Sample& s : samples) {
        SCOPED_TRACE("at " + std::to_string(s.ms) + " ms");
        EXPECT_EQ(t.CurrentFrame(s.ms), s.frame);
        EXPECT_EQ(t.Playing(s.ms), s.playing);
    }
}

TEST(FlashTimeline, AdvancesAtTheRateAndLoopsByDefault) {
    FlashTimeline t;
    t.Load(10, 10 * 256, 0);  // 100 ms a frame
    EXPECT_TRUE(t.Loop());
    ExpectSamples(t, {{0, 1, true},
                      {99, 1, true},
                      {100, 2, true},
                      {999, 10, true},
                      {1000, 1, true},
                      {1250, 3, true},
                      {60'000, 1, true}});
}

TEST(FlashTimeline, WithoutLoopStopsOnTheLastFrameWhenItsTimeIsUp) {
    FlashTimeline t;
    t.Load(10, 10 * 256, 0);
    t.SetLoop(false, 0);
    ExpectSamples(t, {{950, 10, true}, {1000, 10, false}, {5000, 10, false}});
    // Asked only long after the end, it still stops on the last frame.
    t.Load(10, 10 * 256, 0);
    ExpectSamples(t, {{100'000, 10, false}});
}

TEST(FlashTimeline, FractionalRatesAndTheCountersWrap) {
    FlashTimeline t;
    t.Load(4, 0x0C80, 0);  // 12.5 fps: 80 ms a frame
    ExpectSamples(t, {{79, 1, true}, {80, 2, true}, {319, 4, true}, {320, 1, true}});

    // Started just before the 32-bit millisecond counter wraps.
    t.Load(10, 10 * 256, 0xFFFFFF00u);
    ExpectSamples(t, {{0xFFFFFFFFu, 3, true}, {0x00000100u, 6, true}});
}

TEST(FlashTimeline, StopPlayRewindAndGoto) {
    FlashTimeline t;
    t.Load(10, 10 * 256, 0);
    t.Stop(250);
    ExpectSamples(t, {{250, 3, false}, {900, 3, false}});
    t.Play(900);  // resumes where it stood, counting from now
    ExpectSamples(t, {{1000, 4, true}});
    t.Rewind(1000);  // keeps playing
    ExpectSamples(t, {{1000, 1, true}, {1100, 2, true}});

    t.Stop(1100);
    const struct { int target, frame; } gotos[] = {{5, 5}, {0, 1}, {-3, 1}, {10, 10}, {99, 10}};
    for (const auto& g : gotos) {
        t.GotoFrame(g.target, 1100);
        EXPECT_EQ(t.CurrentFrame(1100), g.frame) << "goto " << g.target;
        EXPECT_FALSE(t.Playing(1100));
    }
}

TEST(FlashTimeline, PlayOnTheLastFrameWithoutLoopShowsItOnceMore) {
    FlashTimeline t;
    t.Load(3, 256, 0);  // one frame a second
    t.SetLoop(false, 0);
    ExpectSamples(t, {{3000, 3, false}});
    t.Play(5000);
    ExpectSamples(t, {{5999, 3, true}, {6000, 3, false}});
}

TEST(FlashTimeline, UnloadedHasNoFramesAndWillNotPlay) {
    FlashTimeline t;
    t.Play(0);
    t.GotoFrame(3, 0);
    ExpectSamples(t, {{0, 0, false}, {1000, 0, false}});
    EXPECT_EQ(t.TotalFrames(), 0);
}

}  // namespace
}  // namespace glowmere
