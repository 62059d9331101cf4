#include "tests/support/forked.h"

#include <csignal>
#include <grp.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace glowmere::testing {
namespace {

constexpr int kCannotDrop = 255;

int Run(const std::function<int()>& body, std::chrono::milliseconds limit, bool asNormalUser) {
    const pid_t pid = ::fork();
    if (pid < 0)
        return kChildFailed;
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        if (asNormalUser && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(kCannotDrop);
        ::_exit(body() & 0x7f);
    }
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0)
            return kChildFailed;
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return kChildHung;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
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

}  // namespace glowmere::testing
