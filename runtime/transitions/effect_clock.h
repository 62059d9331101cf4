// EffectClock: the one clock that all transition effects share. Only one effect
// runs at a time and only its runner reads the clock, so a single program-wide
// start time, duration and total are enough.
#pragma once

namespace glowmere {

// With `start` nonzero the clock first restarts: it records the present tick,
// `durationMs` and `total`. Then it writes the progress to `out`: `total` once
// the duration has elapsed (and returns 1), else elapsed * total / duration (and
// returns 0). Elapsed time is an unsigned 32-bit difference of TickCount()
// values, so the wrap of the millisecond counter does not disturb it. A duration
// of 0 or less is over at once.
int EffectClock(double& out, int start, double durationMs, double total);

}  // namespace glowmere
