// Strings here are UTF-8. Project files made on Windows hold their texts in the
// system's ANSI code page (Windows-1252); these helpers turn them into UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace glowmere {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s);
// Each byte as its Windows-1252 character. The five bytes that code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the
// same number, as Windows itself maps them.
std::string Windows1252ToUtf8(std::string_view s);
// Valid UTF-8 as it stands; anything else is taken as Windows-1252.
std::string LegacyTextToUtf8(std::string_view s);
// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, uint32_t codePoint);

}  // namespace glowmere
