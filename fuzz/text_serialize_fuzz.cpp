// A text record as a project file holds it, loaded from arbitrary bytes and then
// shown the way the show shows one: token expansion, every kind's Start, Step and
// Draw with whatever kind, flags, sizes and positions the bytes give.
#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/base/serial_archive.h"
#include "runtime/base/show_clock.h"
#include "runtime/text/date_time_tokens.h"
#include "runtime/text/text_drawer.h"
#include "runtime/text/text_effect_factory.h"
#include "runtime/text/txt_effect.h"

namespace {

using namespace glowmere;

// Fixed-width glyphs whose size follows the font height, so odd heights reach the
// effects' arithmetic.
class SizedFont : public TextFont {
  public:
    explicit SizedFont(int height) : height_(height == 0 ? 16 : (height < 0 ? -height : height)) {
        if (height_ > 4096 || height_ < 0)
            height_ = 4096;
    }
    int LineHeight() const override { return height_; }
    int InternalLeading() const override { return height_ / 8; }
    int height_;
};

class SizedDrawer : public TextDrawer {
  public:
    std::unique_ptr<TextFont> CreateFont(const FontSpec& desc) override {
        return std::make_unique<SizedFont>(desc.height);
    }
    TextSize MeasureText(const TextFont& font, std::string_view text) override {
        const int h = font.LineHeight();
        int widest = 0, current = 0, lines = 1;
        for (char c : text) {
            if (c == '\n') {
                ++lines;
                current = 0;
            } else {
                current += h / 2 + 1;
                if (current > widest)
                    widest = current;
            }
        }
        return TextSize{widest, lines * h};
    }
    void DrawText(DrawContext& dc, const TextFont&, std::string_view, const Rect& box,
                  COLORREF color) override {
        dc.FillRect(box, color);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SizedDrawer drawer;
    static ManualClock clock(0xFFFFF000u, 1073315229);
    SetShowClock(&clock);

    SerialArchive ar(std::span<const uint8_t>(data, size));
    CTxtEffect record;
    try {
        record.Serialize(ar);
    } catch (const SerialArchiveError&) {
        return 0;
    }
    std::tm t{};
    t.tm_year = 104;
    t.tm_mday = 5;
    (void)ExpandDateTimeTokens(record.GetText(), false, t);
    (void)ExpandDateTimeTokens(record.GetText(), true);

    TextParams params = record.GetParams();
    auto effect = CreateTextEffectOfKind(ResolveTextKind(params));
    if (!effect)
        return 0;
    effect->SetDrawer(&drawer);
    effect->SetParams(params, record.GetText(), record.GetFaceName());
    CDisplayDib target;
    target.Create(64, 48);
    DrawContext dc(target);
    effect->Start(dc, 0, 0, 64, 48, 120);
    const uint32_t span = params.Duration > 0 ? static_cast<uint32_t>(params.Duration) : 1;
    for (int i = 0; i < 12 && effect->Step(dc); ++i) {
        effect->Draw(dc);
        clock.Advance(span / 6 + 1);
    }
    clock.Advance(span);
    clock.Advance(span);
    effect->Step(dc);
    effect->Draw(dc);
    return 0;
}
