// Character-level helpers for message texts. Texts are UTF-8; the effects count,
// cut and fly "characters", which here are code points, never bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace glowmere {

// A message shows at most this many characters (the first ones, before and after
// its tokens are expanded); the rest is neither measured nor drawn, so one message
// costs a bounded amount per frame whatever a file holds. A full-HD screen holds
// about 4,000 characters at the default height.
inline constexpr size_t kMaxMessageChars = 20000;

// Byte offset at which each character begins. A malformed byte counts as one
// character of its own, so any byte string splits without reading past its end.
std::vector<size_t> CharStarts(std::string_view s);
size_t CharCount(std::string_view s);
// The first n characters (all of them when there are fewer).
std::string FirstChars(std::string_view s, size_t n);
// Character i alone (empty when i is out of range).
std::string CharAt(std::string_view s, size_t i);

// True when the text is empty or holds only white space (space, tab, line breaks,
// vertical tab, form feed).
bool IsBlankText(std::string_view s);

// Every two-character sequence backslash, "n" becomes one line break.
std::string ReplaceBackslashN(std::string_view s);

// True for a character that ends a line (line feed or carriage return).
inline bool IsLineBreakChar(std::string_view ch) {
    return ch == "\n" || ch == "\r";
}

}  // namespace glowmere
