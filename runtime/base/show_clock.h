// The show's sense of time: a 32-bit millisecond counter that wraps like the
// multimedia timer's, and the calendar clock. Tests swap in a clock they advance.
#pragma once

#include <cstdint>
#include <ctime>

namespace glowmere {

class ShowClock {
  public:
    virtual ~ShowClock() = default;
    // Milliseconds since an arbitrary start; wraps at 2^32.
    virtual uint32_t TickMs() = 0;
    // Calendar time in seconds (as time()).
    virtual std::time_t NowSeconds() = 0;
};

// A clock that only moves when told to.
class ManualClock : public ShowClock {
  public:
    explicit ManualClock(uint32_t tick = 0, std::time_t seconds = 0)
        : tick_(tick), seconds_(seconds) {}
    uint32_t TickMs() override { return tick_; }
    std::time_t NowSeconds() override { return seconds_; }
    void SetTick(uint32_t ms) { tick_ = ms; }
    void Advance(uint32_t ms) { tick_ += ms; }
    void SetSeconds(std::time_t s) { seconds_ = s; }

  private:
    uint32_t tick_;
    std::time_t seconds_;
};

// The clock every part of the show reads. Defaults to the system's monotonic
// and calendar clocks.
ShowClock& GetShowClock();
// Replace the clock (nullptr restores the system clock). Not thread-safe against
// concurrent readers: call it before the show or its workers start.
void SetShowClock(ShowClock* clock);

// Shorthands for GetShowClock().TickMs() / NowSeconds().
inline uint32_t TickCount() {
    return GetShowClock().TickMs();
}
inline std::time_t NowSeconds() {
    return GetShowClock().NowSeconds();
}

// True once `now` has reached `deadline`, counted by signed difference so that
// the wrap of the 32-bit counter does not end or prolong a wait.
inline bool DeadlineReached(uint32_t now, uint32_t deadline) {
    return static_cast<int32_t>(now - deadline) >= 0;
}

}  // namespace glowmere
