// What start-up hands each run mode to: the show windows, the installation and
// information dialogs and the uninstallation. Start-up decides the mode; whatever
// implements this acts on it.
#pragma once

#include <cstdint>
#include <string>

namespace glowmere {

class CSaverApp;
struct InstallDlgFields;
struct SaverAboutFields;

class RunModeDispatch {
  public:
    virtual ~RunModeDispatch() = default;

    // "/uninstall": the confirmed uninstallation; the program ends afterwards.
    virtual void UninstallSaver(CSaverApp& app) = 0;
    // The installation dialog of the .exe form, filled in. True when it was closed
    // with OK; the user's choices are then written back into `dialog`.
    virtual bool RunInstallDialog(CSaverApp& app, InstallDlgFields& dialog) = 0;
    // The modal information dialog, filled in (parent may be 0).
    virtual void ShowInfoDialog(CSaverApp& app, const SaverAboutFields& dialog,
                                uint64_t parent) = 0;
    // The show inside the window `parent`; true when the window was made, which
    // then keeps the program running until it closes.
    virtual bool CreatePreviewWindow(CSaverApp& app, uint64_t parent) = 0;
    // The full-screen show; true when the window was made. `desktopWindow`: the
    // window the desktop's screen saver made for it (or its settings' preview
    // pane), or 0 for a window of its own.
    virtual bool CreateSaverWindow(CSaverApp& app, uint64_t desktopWindow) = 0;
    // After a show window that was not made: why, when the show could not run (no
    // thread for its timer, no memory for its buffers); empty when nothing was wrong
    // but the lack of anything to show, or of a window to show it in.
    virtual std::string ShowStartFailure() const { return {}; }
    // Runs the program's message loop until the main window ends it; its exit code.
    virtual int RunMessageLoop() = 0;
};

}  // namespace glowmere
