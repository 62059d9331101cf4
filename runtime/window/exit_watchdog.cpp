#include "runtime/window/exit_watchdog.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <unistd.h>

#include "runtime/archive/temp_folder.h"

namespace glowmere {

namespace {

constexpr char kArm = 'a';
constexpr char kQuit = 'q';

// The writing end of the newest watchdog's pipe, or -1. An atomic int is safe to
// read in a signal handler.
std::atomic<int> g_arm_fd{-1};
// What the program would return from main.
std::atomic<int> g_exit_code{0};

void WriteByte(int fd, char byte) {
    const int saved = errno;
    ssize_t r;
    do {
        r = ::write(fd, &byte, 1);
    } while (r < 0 && errno == EINTR);
    errno = saved;
}

// Waits up to `timeoutMs` (-1: for ever) for bytes on `fd`; true when one of them
// is kQuit, and `sawAny` tells whether any came.
bool WaitForQuit(int fd, int timeoutMs, bool& sawAny) {
    sawAny = false;
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, timeoutMs);
    if (r <= 0)
        return false;
    char bytes[16];
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    for (ssize_t i = 0; i < n; ++i) {
        sawAny = true;
        if (bytes[i] == kQuit)
            return true;
    }
    // The other end gone (read 0) means the watchdog is going too.
    return n == 0;
}

}  // namespace

ExitWatchdog::ExitWatchdog(std::chrono::milliseconds limit, Action action)
    : limit_(limit), action_(std::move(action)) {
    if (::pipe2(fds_, O_CLOEXEC) != 0) {
        fds_[0] = fds_[1] = -1;
        return;
    }
    // A full pipe must never block a signal handler: the watchdog is armed anyway.
    ::fcntl(fds_[1], F_SETFL, ::fcntl(fds_[1], F_GETFL) | O_NONBLOCK);
    try {
        thread_ = std::thread([this] { Watch(); });
    } catch (const std::system_error&) {
        return;
    }
    g_arm_fd = fds_[1];
}

ExitWatchdog::~ExitWatchdog() {
    int mine = fds_[1];
    g_arm_fd.compare_exchange_strong(mine, -1);
    if (thread_.joinable()) {
        WriteByte(fds_[1], kQuit);
        thread_.join();
    }
    for (int fd : fds_) {
        if (fd >= 0)
            ::close(fd);
    }
}

void ExitWatchdog::Arm() {
    const int fd = g_arm_fd.load();
    if (fd >= 0)
        WriteByte(fd, kArm);
}

void ExitWatchdog::SetExitCode(int code) {
    g_exit_code = code;
}

void ExitWatchdog::EndProgramNow() {
    RemoveTempFolder();
    // As a return from main would: the low eight bits (-1 becomes 255).
    ::_exit(g_exit_code.load());
}

void ExitWatchdog::Watch() {
    bool sawAny = false;
    // Idle until armed (or told to go).
    do {
        if (WaitForQuit(fds_[0], -1, sawAny))
            return;
    } while (!sawAny);
    const auto deadline = std::chrono::steady_clock::now() + limit_;
    for (;;) {
        // Rounded up, so the action never comes before its time.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        if (WaitForQuit(fds_[0], static_cast<int>(left.count()), sawAny))
            return;
    }
    if (action_) {
        action_();
    } else {
        EndProgramNow();
    }
}

}  // namespace glowmere
