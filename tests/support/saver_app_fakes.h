// For GUI tests of start-up: a run-mode dispatch that records what it was asked to
// do, and message boxes that record what they would have shown. Header only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/app/message_box.h"
#include "runtime/app/run_mode_dispatch.h"

namespace glowmere::testing {

class RecordingDispatch : public RunModeDispatch {
  public:
    void UninstallSaver(CSaverApp&) override { calls.push_back("uninstall"); }
    void ShowInfoDialog(CSaverApp&, uint64_t parent, const std::string& ownShortPath) override {
        calls.push_back("info");
        this->parent = parent;
        short_path = ownShortPath;
    }
    bool CreatePreviewWindow(CSaverApp&, uint64_t parent) override {
        calls.push_back("preview");
        this->parent = parent;
        return make_window;
    }
    bool CreateSaverWindow(CSaverApp&) override {
        calls.push_back("saver");
        return make_window;
    }
    int RunMessageLoop() override {
        calls.push_back("loop");
        return loop_exit_code;
    }

    std::vector<std::string> calls;
    uint64_t parent = 0;
    std::string short_path;
    bool make_window = false;
    int loop_exit_code = 0;
};

class RecordingBoxes : public MessageBoxService {
  public:
    struct Box {
        std::string text, caption;
        MessageBoxIcon icon;
        MessageBoxButtons buttons;
    };
    int Show(QWidget*, const std::string& text, const std::string& caption, MessageBoxIcon icon,
             MessageBoxButtons buttons) override {
        shown.push_back({text, caption, icon, buttons});
        return answer;
    }

    std::vector<Box> shown;
    int answer = IdOk;
};

}  // namespace glowmere::testing
