// Spreads row-by-row pixel work over a few threads when there is enough of it
// to pay for starting them (full-screen gradients and resizes).
#pragma once

#include <cstdint>
#include <functional>

namespace glowmere {

// Calls fn(y0, y1) on disjoint bands that together cover rows [top, bottom),
// and returns when all are done. `work` (about the number of pixels) decides how
// many threads are worth it; small jobs run on the calling thread alone.
void ParallelRows(int top, int bottom, int64_t work, const std::function<void(int, int)>& fn);

}  // namespace glowmere
