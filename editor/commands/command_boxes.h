// The message box that the commands show most: a text, a caption and an icon, with
// only an OK button.
#pragma once

#include <string>

#include "editor/document/dialog_service.h"
#include "editor/document/editor_strings.h"

namespace glowmere {

void ShowBox(DialogService& dialogs, const std::string& text, const std::string& caption,
             BoxIcon icon);
void ShowBox(DialogService& dialogs, EditorString text, EditorString caption, BoxIcon icon);

}  // namespace glowmere
