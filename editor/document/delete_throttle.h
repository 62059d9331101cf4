// DeleteThrottle: the message list's delete key removes at most one message per
// half second, so a key held down (or pressed twice quickly) takes one at a time.
#pragma once

#include <cstdint>

namespace glowmere {

class DeleteThrottle {
  public:
    static constexpr uint32_t kIntervalMs = 500;

    // True when a removal may happen at `nowMs` (a millisecond counter that may
    // wrap): the first request, and any request kIntervalMs or more after the last
    // one let through.
    bool Allow(uint32_t nowMs);

  private:
    bool any_ = false;
    uint32_t lastMs_ = 0;
};

}  // namespace glowmere
