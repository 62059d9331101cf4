// What start-up hands each run mode to: the show windows, the installation and
// information dialogs and the uninstallation. Start-up decides the mode; whatever
// implements this acts on it.
#pragma once

#include <cstdint>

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
    // Runs the program's message loop until the main window ends it; its exit code.
    virtual int RunMessageLoop() = 0;
};

}  // namespace glowmere
