// The editor's version numbers: the file version it carries, the version texts
// "1.0.0 (build 29)" that the maker's server answers with, and their comparison.
#pragma once

#include <string>

namespace glowmere {

struct VersionNumbers {
    unsigned Major = 0;
    unsigned Minor = 0;
    unsigned Release = 0;
    unsigned Build = 0;

    bool operator==(const VersionNumbers&) const = default;
};

// The editor program's own file version.
VersionNumbers EditorFileVersion();

// "%u.%u.%u (build %u)" filled in.
std::string FormatVersionText(const VersionNumbers& version);
// The file version as four numbers with dots ("1.0.0.0"): the version text with
// its blanks taken out, "(build" made "." and ")" dropped.
std::string DottedVersionText(const VersionNumbers& version);

// Reads a text by the pattern "%u.%u.%u (build %u)" the way the C library's
// scanner does: white space before a number is skipped, a blank in the pattern
// takes any run of white space, reading stops at the first mismatch, and the
// numbers not reached stay 0. Numbers too large for 32 bits are taken as the
// largest one.
VersionNumbers ParseVersionText(const std::string& text);

// True when `candidate` is a later version than `installed`: the first of major,
// minor, release and build that differs is larger.
bool IsNewerVersion(const VersionNumbers& candidate, const VersionNumbers& installed);

}  // namespace glowmere
