/*
 * Turns the three style bits into a font request and a chosen font back into style bits. Bold
 * round-trips through weight 700, which reads back as bold, while italic and underline map
 * directly to flags.
 */
#include "editor/document/font_style.h"

#include "runtime/text/text_chars.h"

namespace glowmere {

FontSpec StyledFontSpec(const std::string& face, int height, int style, uint8_t charset,
                        int orientation) {
    FontSpec font;
    font.face = FirstChars(face, kMaxFaceNameChars);
    font.height = height;
    // Only two weights are produced, so a chooser's in-between weight is lost once it goes through
    // the bits.
    font.weight = (style & kStyleBold) ? 700 : 400;
    font.italic = (style & kStyleItalic) != 0;
    font.underline = (style & kStyleUnderline) != 0;
    font.charset = charset;
    font.orientation = orientation;
    return font;
}

int FontStyleBits(const FontSpec& font) {
    int style = 0;
    if (font.italic)
        style |= kStyleItalic;
    if (font.underline)
        style |= kStyleUnderline;
    // A weight of 900 still sets the bold bit; 699 does not.
    if (font.weight >= 700)
        style |= kStyleBold;
    return style;
}

}  // namespace glowmere
