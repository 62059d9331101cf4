// A text drawer for tests: every character is 10 pixels wide, a line 20 pixels
// high with 4 of internal leading; draws are recorded, not painted, and the
// characters it is asked to measure are counted.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "runtime/text/text_chars.h"
#include "runtime/text/text_drawer.h"

namespace glowmere::testing {

class FakeTextFont : public TextFont {
  public:
    explicit FakeTextFont(const FontSpec& desc) : desc(desc) {}
    int LineHeight() const override { return 20; }
    int InternalLeading() const override { return 4; }
    FontSpec desc;
};

struct RecordedDraw {
    std::string text;
    Rect box;
    COLORREF color = 0;
    std::optional<Region> clip;  // the context's clip while drawing
};

class FakeTextDrawer : public TextDrawer {
  public:
    static constexpr int kCharWidth = 10;
    static constexpr int kLineHeight = 20;

    std::unique_ptr<TextFont> CreateFont(const FontSpec& desc) override {
        ++fontsMade;
        lastSpec = desc;
        return std::make_unique<FakeTextFont>(desc);
    }
    TextSize MeasureText(const TextFont&, std::string_view text) override {
        measuredChars += CharCount(text);
        int widest = 0, lines = 1, current = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' || text[i] == '\n') {
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
                ++lines;
                current = 0;
                continue;
            }
            // Count characters, not bytes: continuation bytes add nothing.
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
                current += kCharWidth;
            widest = std::max(widest, current);
        }
        return TextSize{widest, lines * kLineHeight};
    }
    void DrawText(DrawContext& dc, const TextFont&, std::string_view text, const Rect& box,
                  COLORREF color) override {
        RecordedDraw d;
        d.text = std::string(text);
        d.box = box;
        d.color = color;
        if (dc.Clip())
            d.clip = *dc.Clip();
        draws.push_back(std::move(d));
    }

    int fontsMade = 0;
    size_t measuredChars = 0;
    FontSpec lastSpec;
    std::vector<RecordedDraw> draws;
};

}  // namespace glowmere::testing
