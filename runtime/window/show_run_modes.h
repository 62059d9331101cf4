// ShowRunModes: what start-up hands the show modes to. It makes the full-screen
// show window or the preview inside another program's window, runs the message
// loop, and ends the show cleanly however the loop ends (a key, the host window
// going away, SIGTERM or SIGINT).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/app/run_mode_dispatch.h"

namespace glowmere {

class CDrawWnd;
class PreviewHost;
class ShowWidget;
class TerminationWatcher;
class X11WindowQuery;

// The window id that follows "--window-id" (or "-window-id") in `arguments`, as
// XScreenSaver's settings preview passes it: hexadecimal with "0x", or decimal.
// 0 when there is none or it names no possible window.
uint64_t WindowIdOption(const std::vector<std::string>& arguments);

// The arguments the program was started with, without its name.
std::vector<std::string> ProcessArguments();

class ShowRunModes : public RunModeDispatch {
  public:
    // The size of the preview's own window when there is no window to preview in.
    static constexpr int kOwnPreviewWidth = 640;
    static constexpr int kOwnPreviewHeight = 480;

    // `others` acts on the modes that are not shows (uninstallation, information
    // dialog); without it they do nothing.
    explicit ShowRunModes(std::unique_ptr<RunModeDispatch> others = nullptr);
    ~ShowRunModes() override;

    void UninstallSaver(CSaverApp& app) override;
    void ShowInfoDialog(CSaverApp& app, uint64_t parent, const std::string& ownShortPath) override;
    bool CreatePreviewWindow(CSaverApp& app, uint64_t parent) override;
    bool CreateSaverWindow(CSaverApp& app) override;
    int RunMessageLoop() override;

    // The show's window while it exists.
    ShowWidget* Window() const { return window_.get(); }
    // Ends the show the way a close does; the loop then ends with 0.
    void EndOnSignal();

  private:
    void Prepare(CDrawWnd& show, CSaverApp& app);
    void WatchSignals();
    // Runs the close sequence if nothing has yet, and lets the window go.
    void EndShow();

    std::unique_ptr<RunModeDispatch> others_;
    std::unique_ptr<X11WindowQuery> x11_;
    // Declared before the window: the host's foreign window must outlive its child.
    std::unique_ptr<PreviewHost> host_;
    std::unique_ptr<ShowWidget> window_;
    std::unique_ptr<TerminationWatcher> watcher_;
};

}  // namespace glowmere
