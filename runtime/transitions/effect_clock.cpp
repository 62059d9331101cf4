/*
 * Keeps one start tick, duration and total behind a mutex and turns the ticks elapsed since the
 * last restart into a linear share of the total.
 */
#include "runtime/transitions/effect_clock.h"

#include <cstdint>
#include <mutex>

#include "runtime/base/show_clock.h"

namespace glowmere {
namespace {

struct ClockState {
    std::mutex lock;
    uint32_t startTick = 0;
    double durationMs = 0.0;
    double total = 0.0;
};

ClockState& State() {
    static ClockState state;
    return state;
}

}  // namespace

int EffectClock(double& out, int start, double durationMs, double total) {
    ClockState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    const uint32_t now = TickCount();
    if (start) {
        s.startTick = now;
        s.durationMs = durationMs;
        s.total = total;
    }
    // Example: with a duration of 500 and a total of 1, 200 ms elapsed gives a progress of 0.4.
    const double elapsed = static_cast<double>(static_cast<uint32_t>(now - s.startTick));
    if (elapsed >= s.durationMs) {
        out = s.total;
        return 1;
    }
    out = elapsed * s.total / s.durationMs;
    return 0;
}

}  // namespace glowmere
