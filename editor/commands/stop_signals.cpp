#include "editor/commands/stop_signals.h"

#include "editor/build/build_job.h"
#include "runtime/archive/temp_folder.h"

namespace glowmere {
namespace {

void OnStopSignal(int signal) {
    RemovePartialSaver();
    RemoveTempFolderOnSignal();
    ::signal(signal, SIG_DFL);
    ::raise(signal);  // delivered once the handler returns
}

}  // namespace

StopSignalHandlers::StopSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    // Another of them while the handler runs waits for it: ended part-way, the
    // handler would leave what it was removing.
    ::sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        ::sigaddset(&action.sa_mask, signal);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], nullptr, &before_[i]);
        if (before_[i].sa_handler != SIG_IGN)
            ::sigaction(kSignals[i], &action, nullptr);
    }
}

StopSignalHandlers::~StopSignalHandlers() {
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &before_[i], nullptr);
}

}  // namespace glowmere
