#include "runtime/window/termination_watcher.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "runtime/window/exit_watchdog.h"

namespace glowmere {

namespace {

// The writing end for the handler; -1 while no watcher exists. A handler may only
// make async-signal-safe calls: one write to a socket.
std::atomic<int> g_write_fd{-1};

void OnSignal(int) {
    const int saved = errno;
    // The UI thread closes the show when it gets to it; should it be stuck, the
    // watchdog ends the program in its stead.
    ExitWatchdog::Arm();
    const int fd = g_write_fd.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t r = ::send(fd, &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    errno = saved;
}

}  // namespace

struct TerminationWatcher::SavedHandlers {
    struct sigaction term {};
    struct sigaction interrupt {};
};

TerminationWatcher::TerminationWatcher(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0) {
        fds_[0] = fds_[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationWatcher::OnReadable);
    g_write_fd = fds_[1];

    saved_ = new SavedHandlers;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, &saved_->term);
    ::sigaction(SIGINT, &sa, &saved_->interrupt);
    installed_ = true;
}

TerminationWatcher::~TerminationWatcher() {
    if (installed_) {
        ::sigaction(SIGTERM, &saved_->term, nullptr);
        ::sigaction(SIGINT, &saved_->interrupt, nullptr);
    }
    delete saved_;
    // Only forget the socket if no newer watcher has taken the signals since.
    int mine = fds_[1];
    g_write_fd.compare_exchange_strong(mine, -1);
    delete notifier_;
    notifier_ = nullptr;
    for (int fd : fds_) {
        if (fd >= 0)
            ::close(fd);
    }
}

void TerminationWatcher::OnReadable() {
    char bytes[16];
    bool any = false;
    while (::read(fds_[0], bytes, sizeof bytes) > 0)
        any = true;
    if (any && onSignal_)
        onSignal_();
}

}  // namespace glowmere
