#include "platform/system/child_process.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace glowmere {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);

ChildResult Ended(int status) {
    if (WIFEXITED(status)) {
        return {ChildStatus::Exited, WEXITSTATUS(status)};
    }
    return {ChildStatus::Exited, 128 + WTERMSIG(status)};
}

// waitpid without WNOHANG, retried after signals. When the child was reaped by
// someone else (SIGCHLD ignored), all that is known is that it started and ended.
ChildResult WaitForEnd(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return {ChildStatus::Exited, 0};
        }
    }
    return Ended(status);
}

}  // namespace

ChildResult RunChildProcess(const std::vector<std::string>& argv, const ChildWait& wait) {
    if (argv.empty() || argv[0].empty()) {
        return {ChildStatus::NotFound, -1};
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);

    // The child starts clean: whatever this program blocks or ignores (SIGPIPE,
    // for one) is not passed on to a program that does not expect it.
    posix_spawnattr_t attr;
    ::posix_spawnattr_init(&attr);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attr, &none);
    ::posix_spawnattr_setsigdefault(&attr, &all);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
    ::posix_spawnattr_destroy(&attr);
    if (error != 0) {
        return {
            error == ENOENT || error == ENOTDIR ? ChildStatus::NotFound : ChildStatus::CannotStart,
            -1};
    }

    if (!wait.whileWaiting && wait.limit.count() < 0) {
        return WaitForEnd(pid);
    }
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return Ended(status);
        }
        if (done < 0 && errno != EINTR) {
            return {ChildStatus::Exited, 0};
        }
        if (wait.limit.count() >= 0 && std::chrono::steady_clock::now() - start >= wait.limit) {
            // Nobody waits for it any more, but it must not linger as a zombie. Out
            // of threads, it does until this program ends.
            try {
                std::thread([pid] { WaitForEnd(pid); }).detach();
            } catch (const std::system_error&) {
            }
            return {ChildStatus::StillRunning, -1};
        }
        if (wait.whileWaiting) {
            wait.whileWaiting();
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

}  // namespace glowmere
