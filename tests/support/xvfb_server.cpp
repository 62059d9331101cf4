/*
 * Runs a private Xvfb as a child process in its own process group and learns its display number
 * from Xvfb itself, so Start never has to guess a free number. Start first calls Stop, so one
 * object holds at most one server, and every failure path in Start goes through Stop too. The
 * number comes over a pipe whose write end alone survives the exec, and Stop ends the child with
 * SIGTERM and reaps it. UnusedDisplay is separate: it only picks a number that looks free and
 * starts nothing.
 */
#include "tests/support/xvfb_server.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace glowmere::testing {
namespace {

// Checks only these two fixed paths; an empty result means Xvfb was not found.
std::string FindXvfb() {
    for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"}) {
        if (::access(p, X_OK) == 0) {
            return p;
        }
    }
    return {};
}

}  // namespace

bool XvfbServer::Available() {
    return !FindXvfb().empty();
}

// /proc/net/unix is read once up front. An abstract socket shows there as "@/tmp/.X11-unix/X97",
// which still contains the path plus a line end, so one search catches both kinds. The loop has no
// upper bound and returns the first number from 97 up with no lock file, no socket file and no
// listed socket; if only :97's lock file exists, it answers ":98".
std::string XvfbServer::UnusedDisplay() {
    std::string sockets;
    if (std::ifstream in{"/proc/net/unix"})
        sockets.assign(std::istreambuf_iterator<char>(in), {});
    for (int n = 97;; ++n) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (::access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) != 0 &&
            ::access(socket.c_str(), F_OK) != 0 && sockets.find(socket + "\n") == std::string::npos)
            return ":" + std::to_string(n);
    }
}

bool XvfbServer::Start(std::string* error, const std::string& screen, int timeoutMs) {
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        // Stop here kills and reaps a child that was already forked, so a failed Start leaves no
        // Xvfb running.
        Stop();
        return false;
    };
    Stop();
    const std::string program = FindXvfb();
    if (program.empty()) {
        return fail("no Xvfb program");
    }
    // O_CLOEXEC keeps both ends out of any other child; only Xvfb's write end has the flag cleared
    // after the fork.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return fail("pipe failed");
    }
    // Everything the child needs is prepared before fork: after it, only calls
    // that are safe in a child of a threaded process.
    const std::string fdText = std::to_string(fds[1]);
    std::vector<std::string> args = {program, "-displayfd", fdText, "-screen", "0",
                                     screen,  "-nolisten",  "tcp",  "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // Opened before the fork because the child may only make async-signal-safe calls. If the open
    // fails, Xvfb's output is simply not redirected.
    const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::fcntl(fds[1], F_SETFD, 0);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::setpgid(0, 0);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (devnull >= 0) {
        ::close(devnull);
    }
    // The parent's copy of the write end is already closed, so if Xvfb exits without writing, read
    // returns 0 and the wait ends.
    if (pid_ < 0) {
        ::close(fds[0]);
        return fail("fork failed");
    }
    // Xvfb writes its display number, then a line end, once it accepts clients.
    std::string number;
    struct pollfd p = {fds[0], POLLIN, 0};
    // Reads one byte at a time until a line end, so the timeout applies to each poll, not to the
    // whole wait. For example, "97\n" becomes ":97".
    while (number.empty() || number.back() != '\n') {
        const int r = ::poll(&p, 1, timeoutMs);
        char ch;
        if (r <= 0 || ::read(fds[0], &ch, 1) != 1) {
            ::close(fds[0]);
            return fail("Xvfb did not report a display");
        }
        number += ch;
    }
    ::close(fds[0]);
    number.pop_back();
    display_ = ":" + number;
    return true;
}

void XvfbServer::Stop() {
    // waitpid is retried on EINTR so the child is reaped. Resetting pid_ makes a second Stop do
    // nothing.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
    display_.clear();
}

}  // namespace glowmere::testing
