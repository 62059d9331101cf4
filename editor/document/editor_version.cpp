/*
 * Makes and reads the editor's version texts. EditorFileVersion returns the four GLOWMERE_VERSION_
 * values and FormatVersionText writes them in the "%u.%u.%u (build %u)" form. DottedVersionText
 * rebuilds that text with dots. ParseVersionText walks the same pattern, kVersionPattern, over a
 * server's answer. IsNewerVersion compares the parsed numbers with the editor's own.
 */
#include "editor/document/editor_version.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <tuple>

namespace glowmere {
namespace {

constexpr char kVersionPattern[] = "%u.%u.%u (build %u)";

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

VersionNumbers EditorFileVersion() {
    // The build's version: the one the About box shows and the upgrade query sends.
    return {GLOWMERE_VERSION_MAJOR, GLOWMERE_VERSION_MINOR, GLOWMERE_VERSION_PATCH,
            GLOWMERE_VERSION_TWEAK};
}

std::string FormatVersionText(const VersionNumbers& v) {
    return std::to_string(v.Major) + "." + std::to_string(v.Minor) + "." +
           std::to_string(v.Release) + " (build " + std::to_string(v.Build) + ")";
}

std::string DottedVersionText(const VersionNumbers& version) {
    std::string text;
    for (char c : FormatVersionText(version)) {
        if (c != ' ' && c != ')') {
            text += c;
        }
    }
    const std::string build = "(build";
    const size_t at = text.find(build);
    if (at != std::string::npos) {
        text.replace(at, build.size(), ".");
    }
    return text;
}

VersionNumbers ParseVersionText(const std::string& text) {
    VersionNumbers v;
    const std::array<unsigned*, 4> fields = {&v.Major, &v.Minor, &v.Release, &v.Build};
    size_t next = 0;  // the next field to fill
    size_t at = 0;    // position in the text
    for (const char* p = kVersionPattern; *p != '\0' && next < fields.size(); ++p) {
        // A "%u" uses two pattern characters: the ++p here moves onto the 'u' and the loop's own
        // ++p moves past it.
        if (p[0] == '%' && p[1] == 'u') {
            ++p;
            while (at < text.size() && IsSpace(text[at])) {
                ++at;
            }
            if (at >= text.size() || !IsDigit(text[at])) {
                break;
            }
            unsigned long long n = 0;
            for (; at < text.size() && IsDigit(text[at]); ++at) {
                // Clamping at each step means n*10+9 always fits, so "99999999999" gives UINT_MAX.
                n = std::min<unsigned long long>(n * 10 + (text[at] - '0'), UINT_MAX);
            }
            *fields[next++] = static_cast<unsigned>(n);
        } else if (IsSpace(*p)) {
            while (at < text.size() && IsSpace(text[at])) {
                ++at;
            }
        } else if (at < text.size() && text[at] == *p) {
            ++at;
        } else {
            // Example: for "2.1" the pattern's second "." finds no text left, so Release and Build
            // stay 0.
            break;
        }
    }
    return v;
}

bool IsNewerVersion(const VersionNumbers& candidate, const VersionNumbers& installed) {
    return std::tie(candidate.Major, candidate.Minor, candidate.Release, candidate.Build) >
           std::tie(installed.Major, installed.Minor, installed.Release, installed.Build);
}

}  // namespace glowmere
