// Message boxes for tests: each box is recorded instead of shown and answered with
// a set answer. Header only, without Qt.
#pragma once

#include <string>
#include <vector>

#include "runtime/base/message_box_service.h"

namespace glowmere::testing {

class RecordingBoxes : public MessageBoxService {
  public:
    struct Box {
        std::string text, caption;
        MessageBoxIcon icon;
        MessageBoxButtons buttons;
    };
    int Show(const std::string& text, const std::string& caption, MessageBoxIcon icon,
             MessageBoxButtons buttons) override {
        shown.push_back({text, caption, icon, buttons});
        return answer;
    }

    std::vector<Box> shown;
    int answer = IdOk;
};

}  // namespace glowmere::testing
