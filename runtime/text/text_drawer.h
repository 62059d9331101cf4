// TextDrawer: fonts, measuring and drawing of message texts, in place of the
// system's font and text drawing calls. The show code reaches it only through this
// interface, handed down by its caller: the show window's host offers the real one,
// tests a fake of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/geometry.h"

namespace glowmere {

// A font request with the logical-font rules of the saver's parameters.
struct FontSpec {
    std::string face = "Arial";
    // Negative: the character height (em size, without the internal leading).
    // Positive: the cell height (ascent plus descent). 0: a default size.
    int height = -29;
    int weight = 400;  // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    uint8_t charset = 255;
    // Angle of each character's baseline, tenths of a degree counter-clockwise.
    int orientation = 0;
};

// Font heights are held to this many pixels either way, whatever a file asks for.
inline constexpr int kMaxFontHeight = 2048;

// A font request as any drawer may take it: the height held to +-kMaxFontHeight and
// the orientation brought within one turn (the same angle). Text records and the
// footer settings come from files, and a value such as INT_MIN cannot be negated.
FontSpec ClampFontSpec(FontSpec desc);

struct TextSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const TextSize&, const TextSize&) = default;
};

// A font made by a drawer; only that drawer can use it.
class TextFont {
  public:
    virtual ~TextFont() = default;
    // Height of one line (ascent plus descent).
    virtual int LineHeight() const = 0;
    // The cell height minus the character height.
    virtual int InternalLeading() const = 0;
};

class TextDrawer {
  public:
    virtual ~TextDrawer() = default;

    virtual std::unique_ptr<TextFont> CreateFont(const FontSpec& desc) = 0;
    // Size of a text with its line breaks ("\n", "\r\n" or "\r") and without any
    // prefix processing ("&" is an ordinary character): the widest line's advance
    // width, and the number of lines times the line height. An empty text is one
    // empty line: width 0, one line high. A line break at the end starts a line.
    virtual TextSize MeasureText(const TextFont& font, std::string_view text) = 0;
    // Where each character of a one-line text ends, measured from the line's start:
    // one entry per character as CharStarts splits the text. The line is measured
    // once and each character advances by its own width, so the cost grows with the
    // line's length, not with its square. The default adds up the characters
    // measured one by one.
    virtual std::vector<int> CharacterEnds(const TextFont& font, std::string_view line);
    // Paints the text's glyphs in `color` with a transparent background, lines from
    // the top left corner of `box` down, left-aligned, no prefix processing. Nothing
    // is painted outside `box`, outside the context's clip region (when it has one)
    // or outside its target bitmap.
    virtual void DrawText(DrawContext& dc, const TextFont& font, std::string_view text,
                          const Rect& box, COLORREF color) = 0;
};

}  // namespace glowmere
