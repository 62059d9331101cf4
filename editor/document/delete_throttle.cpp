#include "editor/document/delete_throttle.h"

namespace glowmere {

bool DeleteThrottle::Allow(uint32_t nowMs) {
    // The unsigned difference stays right across the counter's wrap.
    if (any_ && nowMs - lastMs_ < kIntervalMs)
        return false;
    any_ = true;
    lastMs_ = nowMs;
    return true;
}

}  // namespace glowmere
