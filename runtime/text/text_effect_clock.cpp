/*
 * Keeps one start tick, duration and total at namespace scope; a starting call sets them and every
 * later call reads them.
 */
#include "runtime/text/text_effect_clock.h"

#include <cstdint>

#include "runtime/base/show_clock.h"

namespace glowmere {

namespace {
uint32_t g_startTick = 0;
int g_duration = 0;
double g_total = 0.0;
}  // namespace

int TextEffectClock(double& progress, bool start, int durationMs, double total) {
    const uint32_t now = TickCount();
    if (start) {
        g_startTick = now;
        g_duration = durationMs;
        g_total = total;
    }
    // With a duration of 2000 and a total of 100, 500 ms elapsed gives progress 25 and a return of
    // 0.
    const uint32_t elapsed = now - g_startTick;
    if (g_duration <= 0 || elapsed >= static_cast<uint32_t>(g_duration)) {
        progress = g_total;
        return 1;
    }
    progress = g_total * static_cast<double>(elapsed) / static_cast<double>(g_duration);
    return 0;
}

}  // namespace glowmere
