/*
 * Splits names at their last dot and paths at their last separator, and compares ASCII letters
 * without case. Every function works on bytes, so UTF-8 passes through with only A-Z touched. The
 * string_view results point into the argument and live only as long as it does.
 */
#include "runtime/base/path_names.h"

#include <algorithm>

namespace glowmere {

namespace {

// Only A-Z change; unlike tolower, this ignores the locale and leaves bytes above 0x7F alone.
char LowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerChar);
    return lower;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerChar(x) == LowerChar(y);
           });
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    // An empty tail matches any text.
    return text.size() >= tail.size() && EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

std::string_view ExtensionOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    // A trailing dot also gives "", so "photo." has an empty extension.
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string_view ExtensionOrName(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

std::string_view StemOf(std::string_view name) {
    // rfind's npos used as a length keeps the whole name; "archive.tar.gz" gives "archive.tar".
    return name.substr(0, name.rfind('.'));
}

std::string_view FileNamePart(std::string_view path) {
    // Both separators count here, whereas ParentFolder splits only at '/'.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // A path ending in '/' yields itself minus that slash: "a/b/" gives "a/b".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace glowmere
