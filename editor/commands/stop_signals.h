// The signals that stop the editor from outside (Ctrl+C, kill, the terminal or the
// session closed): what the editor was writing goes with the program, and the
// signal then ends it as it would have, so whoever waits for it sees the signal.
#pragma once

#include <csignal>
#include <iterator>

namespace glowmere {

// While one lives, SIGINT, SIGTERM and SIGHUP remove the saver being written
// (RemovePartialSaver) and the private temporary folder with the pictures
// converted into it (RemoveTempFolderOnSignal) before they end the program; the
// dispositions from before come back when it goes. A signal that was ignored
// (nohup) stays ignored.
class StopSignalHandlers {
  public:
    StopSignalHandlers();
    ~StopSignalHandlers();
    StopSignalHandlers(const StopSignalHandlers&) = delete;
    StopSignalHandlers& operator=(const StopSignalHandlers&) = delete;

    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

  private:
    struct sigaction before_[std::size(kSignals)]{};
};

}  // namespace glowmere
