// DisplayText: a text of the string table as a label or a box shows it.
#pragma once

#include <QString>
#include <string>

namespace glowmere {

// Message texts break lines with "\n", "\r\n" or a lone "\r", as the string table
// holds them; on screen each is a line break.
QString DisplayText(const std::string& text);

}  // namespace glowmere
