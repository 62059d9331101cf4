// For tests whose body must run in a process of its own: to meet the permissions
// a user meets even when the tests run as root, to measure the memory one step
// takes, or to be stopped when it hangs instead of hanging the suite.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace glowmere::testing {

// What RunForked answers besides the body's own code (0 to 127).
inline constexpr int kChildFailed = -1;  // not started, or ended by a signal
inline constexpr int kChildHung = -2;    // still running at the limit: killed

// Runs `body` in a forked child and returns its result, killing the child when it
// has not ended within `limit`. The body must use nothing that another thread
// holds (no Qt), and its result must be 0 to 127.
int RunForked(const std::function<int()>& body,
              std::chrono::milliseconds limit = std::chrono::seconds(60));

// RunForked as the user "nobody" (65534) when this process is root, else as this
// user; kChildFailed also when the privileges cannot be dropped.
int RunAsNormalUser(const std::function<int()>& body,
                    std::chrono::milliseconds limit = std::chrono::seconds(60));

// For a forked child: a file may grow to `bytes` and no further, and a write past
// that fails with EFBIG ("File too large") instead of ending the process, as a
// full disk refuses a write; false when the limit cannot be set.
bool LimitFileSize(size_t bytes);

// Runs `body` in a forked child until it calls the function it is given, which
// waits there for ever; then sends the child `signal` and returns its wait status
// (for WIFSIGNALED and the rest). kChildFailed when the child ended without
// getting there, or did not end after the signal (it is killed then); each wait
// lasts up to the hang limit. The body must use nothing that another thread holds.
int StopForkedAt(int signal,
                 const std::function<void(const std::function<void()>& stopHere)>& body);

}  // namespace glowmere::testing
