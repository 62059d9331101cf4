// Waiting in tests for what another thread or process brings about: a condition
// looked at until it holds or a limit passes. The limit only catches a hang; how
// soon things happen is for the benchmarks to tell.
#pragma once

#include <chrono>
#include <string>
#include <thread>

namespace glowmere::testing {

// Ten times and more what anything a test waits for takes on a quiet machine (a
// clip played to its end, a worker's stop, a child process), so that a busy
// machine never turns slowness into a failure; still well within the test
// program's own time limit.
inline constexpr int kHangLimitMs = 30'000;
inline constexpr std::chrono::milliseconds kHangLimit{kHangLimitMs};

// Looks at `done` every few milliseconds until it holds (true) or `limit` has
// passed (false).
template <typename Done>
bool PollUntil(Done done, std::chrono::milliseconds limit = kHangLimit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A line of shell that waits until `path` exists, for a stand-in program that must
// not end before the test has seen it run; after the hang limit it goes on anyway.
inline std::string ShellWaitForFile(const std::string& path) {
    return "i=0; while [ ! -e '" + path + "' ] && [ $i -lt " + std::to_string(kHangLimitMs / 50) +
           " ]; do sleep 0.05; i=$((i + 1)); done\n";
}

}  // namespace glowmere::testing
