// The end test of a playing Flash item, tick by tick on a hand-driven clock of
// whole seconds: what the control answers on each tick, and the tick on which the
// item ends.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "runtime/show/flash_frame_watch.h"

namespace glowmere {
namespace {

struct Answer {
    std::time_t now;
    bool playing;
    int frame;
};

struct Case {
    const char* name;
    bool loop;
    int limit;  // FlashLastFrameTime
    int total;
    std::vector<Answer> ticks;  // playback started on frame 1 at second 100
    int endsOnTick;             // index into ticks; -1: it plays on
};

// Frames 1..n, one a second from second `from`, playing.
std::vector<Answer> Climb(int n, std::time_t from) {
    std::vector<Answer> out;
    for (int f = 1; f <= n; ++f)
        out.push_back({from + f - 1, true, f});
    return out;
}

std::vector<Answer> operator+(std::vector<Answer> a, const std::vector<Answer>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(FlashFrameWatchTest, EndsAsTheLastFrameRuleSays) {
    const Case cases[] = {
        // 101: frame 2. 102-106 on frame 3, last moved at 102: 106 - 102 > 3.
        {"stands on one frame longer than the limit",
         false,
         3,
         10,
         {{101, true, 2}, {102, true, 3}, {103, true, 3}, {105, true, 3}, {106, true, 3}},
         4},
        {"stands exactly the limit: still playing",
         false,
         3,
         10,
         {{101, true, 2}, {102, true, 3}, {105, true, 3}},
         -1},
        // Several ticks a second do not count more than the seconds they span.
        {"many ticks within one second never end it",
         false,
         1,
         10,
         {{101, true, 2}, {101, true, 2}, {101, true, 2}, {102, true, 2}, {102, true, 2}},
         -1},
        {"sits on its last frame, still playing", false, 2, 4,
         Climb(4, 100) + std::vector<Answer>{{104, true, 4}, {105, true, 4}, {106, true, 4}}, 6},
        {"stopped on its last frame", false, 2, 4,
         Climb(4, 100) + std::vector<Answer>{{104, false, 4}, {106, false, 4}}, 5},
        {"stopped in the middle",
         false,
         2,
         10,
         {{101, true, 2}, {102, false, 2}, {103, false, 2}, {104, false, 2}},
         3},
        {"frame 1 over and over is standing still",
         false,
         2,
         10,
         {{101, true, 1}, {102, true, 1}, {103, true, 1}},
         2},
        {"jumps back without loop: ends on that tick",
         false,
         3,
         10,
         {{101, true, 2}, {102, true, 3}, {102, true, 2}},
         2},
        {"jumps back to frame 1 without loop", false, 0, 10, {{101, true, 5}, {101, true, 1}}, 1},
        // Limit 0: standing still never ends an item, stopping does once the
        // whole-second clock has moved past the second of the last change.
        {"limit 0 on the last frame plays on", false, 0, 4,
         Climb(4, 100) + std::vector<Answer>{{110, true, 4}, {200, true, 4}}, -1},
        {"limit 0, stopped in the second of its last change", false, 0, 4,
         Climb(4, 100) + std::vector<Answer>{{103, false, 4}, {103, false, 4}}, -1},
        {"limit 0, stopped: the next second ends it", false, 0, 4,
         Climb(4, 100) + std::vector<Answer>{{103, false, 4}, {104, false, 4}}, 5},
        {"limit 0 on one frame forever",
         false,
         0,
         10,
         {{101, true, 3}, {150, true, 3}, {900, true, 3}},
         -1},
        // Looping alone: round and round is progress, except for the tick on frame 1.
        {"looping round and round plays on", true, 1, 3,
         Climb(3, 100) + Climb(3, 103) + Climb(3, 106) + Climb(3, 109), -1},
        {"looping back to a frame other than 1 is progress",
         true,
         1,
         8,
         {{101, true, 6}, {102, true, 7}, {103, true, 3}, {104, true, 4}, {105, true, 5}},
         -1},
        {"looping on a single frame stands still",
         true,
         2,
         1,
         {{101, true, 1}, {102, true, 1}, {103, true, 1}},
         2},
        {"looping, stuck on frame 1 after coming round", true, 2, 3,
         Climb(3, 100) + std::vector<Answer>{{103, true, 1}, {104, true, 1}, {105, true, 1}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlashFrameWatch watch;
        watch.Start(1, 100);
        int ended = -1;
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            const Answer& a = c.ticks[i];
            if (watch.Ends(a.playing, a.frame, c.total, c.loop, a.now, c.limit)) {
                ended = static_cast<int>(i);
                break;
            }
        }
        EXPECT_EQ(ended, c.endsOnTick);
    }
}

}  // namespace
}  // namespace glowmere
