// For GUI tests of start-up: a run-mode dispatch that records what it was asked to
// do; the message boxes that record what they would have shown come with it.
// Header only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/app/run_mode_dispatch.h"
#include "tests/support/recording_boxes.h"

namespace glowmere::testing {

class RecordingDispatch : public RunModeDispatch {
  public:
    void UninstallSaver(CSaverApp&) override { calls.push_back("uninstall"); }
    void ShowInfoDialog(CSaverApp&, uint64_t parent, const std::string& ownShortPath) override {
        calls.push_back("info");
        this->parent = parent;
        shortPath = ownShortPath;
    }
    bool CreatePreviewWindow(CSaverApp&, uint64_t parent) override {
        calls.push_back("preview");
        this->parent = parent;
        return makeWindow;
    }
    bool CreateSaverWindow(CSaverApp&) override {
        calls.push_back("saver");
        return makeWindow;
    }
    int RunMessageLoop() override {
        calls.push_back("loop");
        return loopExitCode;
    }

    std::vector<std::string> calls;
    uint64_t parent = 0;
    std::string shortPath;
    bool makeWindow = false;
    int loopExitCode = 0;
};

}  // namespace glowmere::testing
