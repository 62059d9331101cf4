// What start-up hands each run mode to: the show windows, the information dialog and
// the uninstallation. Start-up decides the mode; whatever implements this acts on it.
#pragma once

#include <cstdint>
#include <string>

namespace glowmere {

class CSaverApp;

class RunModeDispatch {
  public:
    virtual ~RunModeDispatch() = default;

    // "/uninstall": the confirmed uninstallation; the program ends afterwards.
    virtual void UninstallSaver(CSaverApp& app) = 0;
    // The modal information dialog (parent may be 0).
    virtual void ShowInfoDialog(CSaverApp& app, uint64_t parent,
                                const std::string& ownShortPath) = 0;
    // The show inside the window `parent`; true when the window was made, which
    // then keeps the program running until it closes.
    virtual bool CreatePreviewWindow(CSaverApp& app, uint64_t parent) = 0;
    // The full-screen show; true when the window was made.
    virtual bool CreateSaverWindow(CSaverApp& app) = 0;
    // Runs the program's message loop until the main window ends it; its exit code.
    virtual int RunMessageLoop() = 0;
};

}  // namespace glowmere
