// RuntimeRunModes: the run modes as KESTRUN acts on them. The shows go to the show
// windows with the inputs the application makes; the installation and information
// dialogs are Qt dialogs; the uninstallation asks through the application's boxes.
#pragma once

#include <cstdint>

#include "runtime/app/run_mode_dispatch.h"
#include "runtime/window/show_run_modes.h"

namespace glowmere {

class RuntimeRunModes : public RunModeDispatch {
  public:
    void UninstallSaver(CSaverApp& app) override;
    bool RunInstallDialog(CSaverApp& app, InstallDlgFields& dialog) override;
    void ShowInfoDialog(CSaverApp& app, const SaverAboutFields& dialog, uint64_t parent) override;
    bool CreatePreviewWindow(CSaverApp& app, uint64_t parent) override;
    bool CreateSaverWindow(CSaverApp& app, uint64_t desktopWindow) override;
    std::string ShowStartFailure() const override { return shows_.StartFailure(); }
    int RunMessageLoop() override;

    // The show windows.
    ShowRunModes& Shows() { return shows_; }

  private:
    ShowRunModes shows_;
};

}  // namespace glowmere
