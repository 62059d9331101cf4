/*
 * Runs test bodies in forked children and never blocks on them for ever: Run polls waitpid against
 * a deadline and kills a child that overruns it, serving both RunForked and RunAsNormalUser, which
 * first drops to uid and gid 65534 when root. StopForkedAt adds a pipe, so the parent learns that
 * the child has reached a chosen point before it sends the signal. LimitFileSize is meant to be
 * called inside such a child.
 */
#include "tests/support/forked.h"

#include <csignal>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/poll_until.h"

namespace glowmere::testing {
namespace {

// Exit code for a failed privilege drop; it lies outside the 0 to 127 that a body's result is
// masked to, so Run can tell it from any body result.
constexpr int kCannotDrop = 255;

int Run(const std::function<int()>& body, std::chrono::milliseconds limit, bool asNormalUser) {
    const pid_t pid = ::fork();
    if (pid < 0)
        return kChildFailed;
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        // Groups are cleared and the gid set before the uid, because once the uid is nobody the
        // process may no longer change either.
        if (asNormalUser && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(kCannotDrop);
        ::_exit(body() & 0x7f);
    }
    // waitpid with WNOHANG every 5 ms instead of a blocking wait, so the deadline can be checked
    // between looks.
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0)
            return kChildFailed;
        // At the deadline the child is killed and then reaped with a blocking wait, so no zombie
        // is left.
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return kChildHung;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Death by a signal and a failed drop both come back as kChildFailed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == kCannotDrop)
        return kChildFailed;
    return WEXITSTATUS(status);
}

}  // namespace

int RunForked(const std::function<int()>& body, std::chrono::milliseconds limit) {
    return Run(body, limit, false);
}

int RunAsNormalUser(const std::function<int()>& body, std::chrono::milliseconds limit) {
    return Run(body, limit, true);
}

bool LimitFileSize(size_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limits are both set to `bytes`.
    const rlimit limit{bytes, bytes};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

int StopForkedAt(int signal,
                 const std::function<void(const std::function<void()>& stopHere)>& body) {
    // The child writes one byte here when it reaches stopHere; the parent waits for that byte.
    int reached[2];
    if (::pipe(reached) != 0)
        return kChildFailed;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(reached[0]);
        ::close(reached[1]);
        return kChildFailed;
    }
    if (pid == 0) {
        ::close(reached[0]);
        // stopHere writes its note and then pauses for ever, so the signal finds the child at that
        // point.
        body([&] {
            const char note = 1;
            (void)!::write(reached[1], &note, 1);
            for (;;)
                ::pause();
        });
        ::_exit(0);
    }
    ::close(reached[1]);
    pollfd wait{reached[0], POLLIN, 0};
    char note = 0;
    // A child that exits before stopHere closes the write end, so read gives 0 and `there` is
    // false.
    const bool there = ::poll(&wait, 1, kHangLimitMs) == 1 && ::read(reached[0], &note, 1) == 1;
    ::close(reached[0]);
    // A child that never got there has ended, or hangs before it.
    ::kill(pid, there ? signal : SIGKILL);
    int status = 0;
    bool ended = false;
    // The lambda stores its result in `ended`, so the outcome is known even after PollUntil gives
    // up.
    PollUntil([&] { return ended = ::waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    return there && ended ? status : kChildFailed;
}

}  // namespace glowmere::testing
