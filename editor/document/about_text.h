// What the About dialog shows besides its window: the program's version in full and
// as the short version line, and the scrolling credits text.
#pragma once

#include <string>

#include "editor/document/editor_version.h"

namespace glowmere {

// The program's file version: four numbers, as a version resource holds them.
using FileVersion = VersionNumbers;

// "1.2.3 (build 4)".
std::string FormatFullVersion(const FileVersion& version);

// The label followed by the full version, cut where " (build" begins; then, when
// what follows the last dot is "0" or "00", cut at that dot: "Version 1.0.0 (build
// 0)" becomes "Version 1.0", "Version 1.2.3 (build 0)" stays "Version 1.2.3".
std::string MakeVersionLine(const std::string& label, const std::string& fullVersion);

// The credits as rich text (the HTML subset Qt's text documents read): the product,
// its maker, the contents, the libraries it is built on with their licences, thanks.
std::string BuildCreditsText();

}  // namespace glowmere
