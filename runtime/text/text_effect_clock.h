// TextEffectClock: the one clock of the text effects. Only one text effect runs at a
// time, so its state is program-wide; it reads the show's millisecond counter.
#pragma once

namespace glowmere {

// With `start`, remembers the counter now, the duration and the total. Every call
// then sets `progress` to total * elapsed / duration and returns 0, or, once the
// duration has passed (elapsed counted as an unsigned 32-bit difference, so the
// counter's wrap does no harm), sets it to exactly `total` and returns 1. A
// duration of 0 or less has passed at once.
int TextEffectClock(double& progress, bool start, int durationMs, double total);

}  // namespace glowmere
