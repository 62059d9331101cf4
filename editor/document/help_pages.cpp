/*
 * Builds help anchors from topic numbers and looks for the help page in up to three places. It
 * returns the first candidate that is a regular file.
 */
#include "editor/document/help_pages.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace glowmere {
namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    // A folder or a missing path fails, because stat must succeed and report a regular file.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string HelpAnchor(uint32_t context) {
    char text[32];
    // %X writes uppercase hex with no leading zeros: 0xAB gives "context-AB".
    std::snprintf(text, sizeof text, "context-%X", context);
    return text;
}

std::string FindHelpFile(const std::string& programFolder) {
    std::string candidates[3];
    // With an empty folder the first two candidates stay empty, so only the source tree is tried.
    if (!programFolder.empty()) {
        candidates[0] = programFolder + "/help/" + kHelpFileName;
        candidates[1] = programFolder + "/../share/glowmere/help/" + kHelpFileName;
    }
    // An unset or empty variable leaves the third candidate empty, and the loop passes over it.
    if (const char* source = std::getenv("GLOWMERE_SOURCE_DIR"); source != nullptr && *source)
        candidates[2] = std::string(source) + "/resources/help/" + kHelpFileName;
    for (const std::string& path : candidates) {
        if (!path.empty() && IsFile(path))
            return path;
    }
    return {};
}

}  // namespace glowmere
