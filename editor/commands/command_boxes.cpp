/*
 * Fills a message box request with text, caption and icon, leaves its buttons at the request's
 * default, and shows it; the other form loads both strings first.
 */
#include "editor/commands/command_boxes.h"

namespace glowmere {

void ShowBox(DialogService& dialogs, const std::string& text, const std::string& caption,
             BoxIcon icon) {
    MessageBoxRequest box;
    box.text = text;
    box.caption = caption;
    box.icon = icon;
    dialogs.MessageBox(box);
}

void ShowBox(DialogService& dialogs, EditorString text, EditorString caption, BoxIcon icon) {
    ShowBox(dialogs, LoadEditorString(text), LoadEditorString(caption), icon);
}

}  // namespace glowmere
