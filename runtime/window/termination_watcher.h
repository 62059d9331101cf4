// TerminationWatcher: turns SIGTERM and SIGINT into a call on the UI thread. The
// desktop's screen saver daemon stops a saver with SIGTERM and nothing else, so the
// show must end then exactly as it ends after a key press. Each signal also arms
// the program's ExitWatchdog, if it has one, for a UI thread that cannot answer.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace glowmere {

class TerminationWatcher : public QObject {
    Q_OBJECT

  public:
    // Calls `onSignal` on the thread that made the watcher when a signal came. Only
    // one watcher exists at a time; a new one takes the signals over.
    explicit TerminationWatcher(std::function<void()> onSignal, QObject* parent = nullptr);
    // Puts back the handlers that were there before.
    ~TerminationWatcher() override;

    // False when the signals could not be routed (no socket pair).
    bool Active() const { return notifier_ != nullptr; }

  private:
    void OnReadable();

    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
    int fds_[2] = {-1, -1};
    bool installed_ = false;
    struct SavedHandlers;
    SavedHandlers* saved_ = nullptr;
};

}  // namespace glowmere
