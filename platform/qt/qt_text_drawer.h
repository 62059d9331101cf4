// QtTextDrawer: message texts drawn with QPainter straight into a CDisplayDib's
// pixels. Face names resolve through fontconfig, so "Arial" finds a metric-
// compatible face. Needs a QGuiApplication.
#pragma once

#include <QFont>

#include "runtime/text/text_drawer.h"

namespace glowmere {

class QtTextFont : public TextFont {
  public:
    QtTextFont(const QFont& font, int orientation);
    int LineHeight() const override { return lineHeight_; }
    int InternalLeading() const override { return internalLeading_; }
    int Ascent() const { return ascent_; }
    int Orientation() const { return orientation_; }
    const QFont& GetQFont() const { return font_; }

  private:
    QFont font_;
    int orientation_;
    int lineHeight_ = 0;
    int internalLeading_ = 0;
    int ascent_ = 0;
};

class QtTextDrawer : public TextDrawer {
  public:
    // Font sizes are kept within this many pixels, whatever a file asks for.
    static constexpr int kMaxPixelHeight = kMaxFontHeight;
    // The size a height of 0 stands for (a cell of this many pixels).
    static constexpr int kDefaultCellHeight = 16;

    std::unique_ptr<TextFont> CreateFont(const FontSpec& request) override;
    TextSize MeasureText(const TextFont& font, std::string_view text) override;
    std::vector<int> CharacterEnds(const TextFont& font, std::string_view line) override;
    void DrawText(DrawContext& dc, const TextFont& font, std::string_view text, const Rect& box,
                  COLORREF color) override;
};

}  // namespace glowmere
