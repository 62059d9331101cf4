// The style bits that the footer settings and the text messages keep for a font
// (1 italic, 2 bold, 4 underline), and the font request a chooser starts from.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/text/text_drawer.h"

namespace glowmere {

inline constexpr int kStyleItalic = 0x1;
inline constexpr int kStyleBold = 0x2;
inline constexpr int kStyleUnderline = 0x4;
// A font chooser takes face names of at most this many characters.
inline constexpr size_t kMaxFaceNameChars = 31;

// Weight 700 for the bold bit, else 400; italic and underline from their bits; the
// face cut to its first kMaxFaceNameChars characters.
FontSpec StyledFontSpec(const std::string& face, int height, int style, uint8_t charset,
                        int orientation);
// Italic 1, plus underline 4, plus bold 2 when the weight is 700 or more: a weight
// of 600 is not bold.
int FontStyleBits(const FontSpec& font);

}  // namespace glowmere
