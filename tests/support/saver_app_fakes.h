// For GUI tests of start-up: a run-mode dispatch that records what it was asked to
// do and answers the installation dialog from a script; the message boxes that
// record what they would have shown come with it. Header only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/app/run_mode_dispatch.h"
#include "runtime/app/saver_about.h"
#include "runtime/app/saver_install.h"
#include "tests/support/recording_boxes.h"

namespace glowmere::testing {

class RecordingDispatch : public RunModeDispatch {
  public:
    void UninstallSaver(CSaverApp&) override { calls.push_back("uninstall"); }
    bool RunInstallDialog(CSaverApp&, InstallDlgFields& dialog) override {
        calls.push_back("install dialog");
        installShown = dialog;
        if (!installChoice) {
            return false;  // cancelled
        }
        dialog.Action = installChoice->Action;
        dialog.ConfigureAfter = installChoice->ConfigureAfter;
        dialog.RunAfter = installChoice->RunAfter;
        dialog.SetAsDefault = installChoice->SetAsDefault;
        return true;
    }
    void ShowInfoDialog(CSaverApp&, const SaverAboutFields& dialog, uint64_t parent) override {
        calls.push_back("info");
        this->parent = parent;
        info = dialog;
    }
    bool CreatePreviewWindow(CSaverApp&, uint64_t parent) override {
        calls.push_back("preview");
        this->parent = parent;
        return makeWindow;
    }
    bool CreateSaverWindow(CSaverApp&, uint64_t desktopWindow) override {
        calls.push_back("saver");
        this->desktopWindow = desktopWindow;
        return makeWindow;
    }
    int RunMessageLoop() override {
        calls.push_back("loop");
        return loopExitCode;
    }

    std::vector<std::string> calls;
    uint64_t parent = 0;
    uint64_t desktopWindow = 0;  // the saver window's host, when the desktop made one
    // The installation dialog as it was shown, and the choices it is closed with
    // by OK; none: it is cancelled.
    InstallDlgFields installShown;
    std::optional<InstallDlgFields> installChoice;
    SaverAboutFields info;
    bool makeWindow = false;
    int loopExitCode = 0;
};

}  // namespace glowmere::testing
