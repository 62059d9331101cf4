// RuntimeRunModes: the run modes as KESTRUN acts on them. The shows go to the show
// windows with the inputs the application makes; the information dialog and the
// uninstallation come in their own time and until then end the program cleanly.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/app/run_mode_dispatch.h"
#include "runtime/window/show_run_modes.h"

namespace glowmere {

class RuntimeRunModes : public RunModeDispatch {
  public:
    void UninstallSaver(CSaverApp& app) override;
    void ShowInfoDialog(CSaverApp& app, uint64_t parent, const std::string& ownShortPath) override;
    bool CreatePreviewWindow(CSaverApp& app, uint64_t parent) override;
    bool CreateSaverWindow(CSaverApp& app) override;
    int RunMessageLoop() override;

    // The show windows.
    ShowRunModes& Shows() { return shows_; }

  private:
    ShowRunModes shows_;
};

}  // namespace glowmere
