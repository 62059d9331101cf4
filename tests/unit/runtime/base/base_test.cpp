// The show's clock and random source.
#include <gtest/gtest.h>

#include <thread>

#include "runtime/base/crt_random.h"
#include "runtime/base/show_clock.h"

namespace glowmere {
namespace {

TEST(CrtRandom, FollowsTheCRuntimeSequenceFromSeedOne) {
    // The first values of the C runtime's generator with its default seed.
    CrtRandom r;
    EXPECT_EQ(r.Next(), 41);
    EXPECT_EQ(r.Next(), 18467);
    EXPECT_EQ(r.Next(), 6334);
    EXPECT_EQ(r.Next(), 26500);
}

TEST(CrtRandom, EachThreadStartsFromSeedOne) {
    CrtSrand(12345);
    CrtRand();
    int firstInThread = -1;
    std::thread([&] { firstInThread = CrtRand(); }).join();
    EXPECT_EQ(firstInThread, 41);
}

TEST(CrtRandom, ReseedingRepeatsTheSequence) {
    CrtSrand(777);
    const int a = CrtRand(), b = CrtRand();
    CrtSrand(777);
    EXPECT_EQ(CrtRand(), a);
    EXPECT_EQ(CrtRand(), b);
}

TEST(ShowClock, ManualClockReplacesTheSystemClockAndBack) {
    ManualClock clock(100, 5000);
    SetShowClock(&clock);
    EXPECT_EQ(TickCount(), 100u);
    clock.Advance(20);
    EXPECT_EQ(TickCount(), 120u);
    EXPECT_EQ(NowSeconds(), 5000);
    SetShowClock(nullptr);
    EXPECT_NE(&GetShowClock(), &clock);
}

TEST(ShowClock, DeadlinesSurviveTheCounterWrap) {
    struct Case {
        uint32_t now, deadline;
        bool reached;
    };
    const Case cases[] = {
        {100, 100, true},
        {99, 100, false},
        {0xFFFFFFF0u, 0x10u, false},  // deadline set just past the wrap
        {0x20u, 0x10u, true},
        {0x10u, 0xFFFFFFF0u, true},  // now has wrapped past the deadline
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeadlineReached(c.now, c.deadline), c.reached) << c.now << " " << c.deadline;
    }
}

}  // namespace
}  // namespace glowmere
