// ExitWatchdog: makes sure the program ends soon after it was asked to, whatever
// its UI thread is busy with. The desktop's screen saver daemon stops a saver with
// SIGTERM and never follows up, so a show stuck in a long step must not outlive it.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace glowmere {

class ExitWatchdog {
  public:
    using Action = std::function<void()>;

    // How long the program has, once its end began (SIGTERM, the show's close, the
    // end of its loop), to end by itself; the close of a show takes at most
    // CDrawWnd::kCloseLimitMs of it.
    static constexpr std::chrono::milliseconds kProgramLimit{1500};

    // Starts the watching thread. Once Arm was called, `action` runs on that thread
    // when `limit` has passed and the watchdog still exists. Without an action the
    // private temporary folder is removed and the process ends at once, with the
    // code the program said it would end with (SetExitCode).
    explicit ExitWatchdog(std::chrono::milliseconds limit, Action action = {});
    // The program reached its end in time: the thread ends without acting.
    ~ExitWatchdog();
    ExitWatchdog(const ExitWatchdog&) = delete;
    ExitWatchdog& operator=(const ExitWatchdog&) = delete;

    // False when no thread could be made; Arm then does nothing.
    bool Watching() const { return thread_.joinable(); }

    // Starts the count of the newest watchdog; later calls do not restart it. Safe
    // in a signal handler (one write); does nothing when no watchdog exists.
    static void Arm();

    // The code the program is to end with, as far as it knows it yet (0 until told):
    // a program ended by the watchdog still reports its own result. Safe from any
    // thread.
    static void SetExitCode(int code);

    // The default action: the temporary folder goes, then the process with the code
    // of SetExitCode, without running anything else of the program.
    [[noreturn]] static void EndProgramNow();

  private:
    void Watch();

    std::chrono::milliseconds limit_;
    Action action_;
    int fds_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace glowmere
