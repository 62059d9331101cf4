// For tests of commands that may tell the user something: the one message box a
// scripted dialog service was shown, or that it was shown none. Header only.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/doubles/dialogs/scripted_dialog_service.h"

namespace glowmere::testing {

// With `text` empty: expects no box and gives nothing. Otherwise expects exactly
// one box with that text and gives it, for the caption and icon to be checked.
inline std::optional<MessageBoxRequest> ExpectBox(const ScriptedDialogService& dialogs,
                                                  const std::string& text) {
    const std::vector<MessageBoxRequest> boxes = dialogs.Boxes();
    if (text.empty()) {
        EXPECT_TRUE(boxes.empty()) << "first box: " << boxes[0].text;
        return std::nullopt;
    }
    EXPECT_EQ(boxes.size(), 1u);
    if (boxes.empty()) {
        return std::nullopt;
    }
    EXPECT_EQ(boxes[0].text, text);
    return boxes[0];
}

}  // namespace glowmere::testing
