#include "runtime/show/show_timer.h"

#include <exception>
#include <system_error>

namespace glowmere {

bool ShowTimer::Start(std::chrono::milliseconds period, std::function<void()> tick) {
    if (thread_.joinable())
        return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = false;
    }
    try {
        thread_ = std::thread([this, period, tick = std::move(tick)] {
            auto next = std::chrono::steady_clock::now() + period;
            std::unique_lock<std::mutex> lock(mutex_);
            while (!stop_) {
                if (wake_.wait_until(lock, next, [this] { return stop_; }))
                    break;
                lock.unlock();
                try {
                    tick();
                } catch (const std::exception&) {
                    // A tick that cannot be posted (no memory) is lost; the next comes.
                }
                lock.lock();
                // A periodic timer: keep the rhythm, but never try to catch up on
                // ticks missed while the machine was busy.
                next += period;
                const auto now = std::chrono::steady_clock::now();
                if (next < now)
                    next = now + period;
            }
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void ShowTimer::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

}  // namespace glowmere
