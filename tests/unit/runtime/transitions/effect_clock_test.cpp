// The shared transition clock, driven by a hand-moved millisecond counter.
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/base/show_clock.h"
#include "runtime/transitions/effect_clock.h"

namespace glowmere {
namespace {

// Installs clock_ as the show clock for each test and removes it afterwards, so EffectClock reads
// only the hand-moved counter.
class EffectClockTest : public ::testing::Test {
  protected:
    void SetUp() override { SetShowClock(&clock_); }
    void TearDown() override { SetShowClock(nullptr); }
    ManualClock clock_;
};

TEST_F(EffectClockTest, ProgressAcrossTheDuration) {
    struct Case {
        const char* name;
        uint32_t startTick;
        double durationMs;
        double total;
        uint32_t elapsed;
        double progress;
        int finished;
    };
    const Case cases[] = {
        {"start", 1000, 2000, 640, 0, 0.0, 0},
        {"middle", 1000, 2000, 640, 500, 160.0, 0},
        {"just before the end", 1000, 2000, 640, 1999, 639.68, 0},
        {"end", 1000, 2000, 640, 2000, 640.0, 1},
        {"long after the end", 1000, 2000, 640, 90000, 640.0, 1},
        {"zero duration", 1000, 0, 3.5, 0, 3.5, 1},
        // The counter wraps 100 ms after the start; 400 ms later the clock is at 500.
        {"32-bit wrap", 0xFFFFFFFFu - 99, 1000, 1.0, 500, 0.5, 0},
        {"wrap to the end", 0xFFFFFFF0u, 1000, 1.0, 1000, 1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wrap cases start near the top of the 32-bit counter, so elapsed time must come from
        // unsigned subtraction.
        clock_.SetTick(c.startTick);
        double out = -1;
        // A call with 1 starts a run with its duration and total; calls with 0 then report elapsed
        // / duration × total, capped at the total, and return 1 once finished. Middle case: 500 /
        // 2000 × 640 = 160.
        EffectClock(out, 1, c.durationMs, c.total);
        clock_.Advance(c.elapsed);
        EXPECT_EQ(EffectClock(out, 0, 0, 0), c.finished);
        EXPECT_NEAR(out, c.progress, 1e-9);
    }
}

TEST_F(EffectClockTest, StartingCallGivesProgressAndARestartForgetsTheOldRun) {
    clock_.SetTick(50);
    double out = -1;
    // The starting call reports too: 0 with a duration, the total without one.
    EXPECT_EQ(EffectClock(out, 1, 5000, 100), 0);
    EXPECT_EQ(out, 0.0);
    clock_.Advance(4000);
    EffectClock(out, 0, 0, 0);
    // 4000 of 5000 ms gives 4000 / 5000 × 100 = 80.
    EXPECT_DOUBLE_EQ(out, 80.0);
    // Restarting mid-run resets start, duration and total: 250 ms later progress is 250 / 1000 ×
    // 10 = 2.5, not counted from tick 50.
    EXPECT_EQ(EffectClock(out, 1, 1000, 10), 0);
    EXPECT_EQ(out, 0.0);
    clock_.Advance(250);
    EffectClock(out, 0, 0, 0);
    EXPECT_DOUBLE_EQ(out, 2.5);
}

}  // namespace
}  // namespace glowmere
