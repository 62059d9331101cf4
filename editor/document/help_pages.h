// The editor's help: one HTML page with an anchor per help topic, kept in a "help"
// folder next to the program (or in the source tree, for tests and uninstalled
// builds).
#pragma once

#include <cstdint>
#include <string>

namespace glowmere {

inline constexpr char kHelpFileName[] = "vomr.html";
// The anchor of the topic list, for the keyword search.
inline constexpr char kHelpIndexAnchor[] = "index";

// "context-18020" for topic 0x18020.
std::string HelpAnchor(uint32_t context);

// The help page: "<programFolder>/help/vomr.html", else the installed data folder
// "<programFolder>/../share/glowmere/help/vomr.html", else the source tree's copy
// under $GLOWMERE_SOURCE_DIR. Empty when none exists.
std::string FindHelpFile(const std::string& programFolder);

}  // namespace glowmere
