// System clock behind the show's clock interface.
#include "runtime/base/show_clock.h"

#include <atomic>
#include <chrono>

namespace glowmere {
namespace {

class SystemClock : public ShowClock {
  public:
    uint32_t TickMs() override {
        using namespace std::chrono;
        // Truncating the 64-bit millisecond count to 32 bits makes the tick wrap every 2^32 ms,
        // about 49.7 days, which DeadlineReached allows for.
        return static_cast<uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    std::time_t NowSeconds() override { return std::time(nullptr); }
};

SystemClock g_system_clock;
// An atomic pointer, so a reader always loads a whole pointer; it starts at the system clock.
std::atomic<ShowClock*> g_clock{&g_system_clock};

}  // namespace

ShowClock& GetShowClock() {
    return *g_clock.load(std::memory_order_acquire);
}

void SetShowClock(ShowClock* clock) {
    g_clock.store(clock ? clock : &g_system_clock, std::memory_order_release);
}

}  // namespace glowmere
