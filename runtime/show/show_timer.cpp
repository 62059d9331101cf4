/*
 * Runs a periodic timer on a thread of its own that calls the tick until Stop, sleeping on a
 * condition variable so Stop wakes it at once. The lambda captures this, so the object must
 * outlive the thread, which the destructor's Stop ensures.
 */
#include "runtime/show/show_timer.h"

#include <atomic>
#include <exception>
#include <system_error>

namespace glowmere {

namespace {

// Shared by every ShowTimer in the process, hence atomic.
std::atomic<bool> g_refuse_threads{false};

}  // namespace

void ShowTimer::RefuseThreadsForTesting(bool refuse) {
    g_refuse_threads = refuse;
}

bool ShowTimer::Start(std::chrono::milliseconds period, std::function<void()> tick,
                      std::string* why) {
    if (thread_.joinable()) {
        if (why != nullptr)
            *why = "the timer runs already";
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared under the lock so a Stop that ran before this Start does not end the new thread
        // at once.
        stop_ = false;
    }
    try {
        if (g_refuse_threads)
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        thread_ = std::thread([this, period, tick = std::move(tick)] {
            auto next = std::chrono::steady_clock::now() + period;
            std::unique_lock<std::mutex> lock(mutex_);
            while (!stop_) {
                // True only when stop_ is set, which ends the loop; a timeout returns false and
                // the tick runs.
                if (wake_.wait_until(lock, next, [this] { return stop_; }))
                    break;
                // The tick runs unlocked, so Stop can set stop_ without waiting for it.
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
                // Example: period 120 ms and a tick taking 500 ms; next lies in the past, so it
                // becomes now + 120 ms rather than firing several ticks in a row.
                if (next < now)
                    next = now + period;
            }
        });
    } catch (const std::system_error& e) {
        if (why != nullptr)
            *why = e.code().message();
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
    // Joining its own thread would throw, so a Stop from inside a tick only sets the flag.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

}  // namespace glowmere
