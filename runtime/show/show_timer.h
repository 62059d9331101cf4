// ShowTimer: the periodic 120 ms timer of the show, a thread that calls back on
// every tick until it is stopped. Stopping wakes the thread at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace glowmere {

class ShowTimer {
  public:
    ShowTimer() = default;
    ~ShowTimer() { Stop(); }
    ShowTimer(const ShowTimer&) = delete;
    ShowTimer& operator=(const ShowTimer&) = delete;

    // Starts calling `tick` every `period` on a thread of its own. False when it
    // already runs or the thread cannot be made; then `why`, when given, holds the
    // system's reason.
    bool Start(std::chrono::milliseconds period, std::function<void()> tick,
               std::string* why = nullptr);
    // Ends the thread and waits for it; no tick runs after Stop returns. Must not
    // be called from inside a tick.
    void Stop();
    bool Running() const { return thread_.joinable(); }

    // For tests: while set, every Start fails as when the system has no thread to
    // give (a process limit reached).
    static void RefuseThreadsForTesting(bool refuse);

  private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
};

}  // namespace glowmere
