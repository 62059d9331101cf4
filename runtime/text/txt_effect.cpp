/*
 * Implements the base of the text effects: the parameter block plus its strings, a font and
 * measured size built on Start, a placement from the Flags' horizontal and vertical nibbles, and
 * painting under the effect's own clip region. The expected order is SetDrawer, then Start, which
 * calls CreateTextFont so TextWidth and TextHeight exist before placement, then Step and Draw.
 * Draw does nothing until Start makes the effect visible. Text is kept unexpanded and is expanded
 * anew each time it is measured (fixed time) or drawn (live), capped at kMaxMessageChars both
 * times.
 */
#include "runtime/text/txt_effect.h"

#include <algorithm>

#include "runtime/base/crt_random.h"
#include "runtime/base/serial_archive.h"
#include "runtime/text/date_time_tokens.h"
#include "runtime/text/text_chars.h"

namespace glowmere {

namespace {

// A stored position can be any 32-bit value; the motion arithmetic adds sizes to
// it, so it is kept within the range anything drawn can use.
int ClampCoord(int v) {
    // Used only for the stored X and Y, when no placement value applies.
    return std::clamp(v, -kCoordLimit, kCoordLimit);
}

}  // namespace

// SetDefaults runs while Kind still holds its member default of 0; ResetToDefaults then clears the
// strings and repeats SetDefaults.
CTxtEffect::CTxtEffect() {
    SetDefaults();
    ResetToDefaults();
}

CTxtEffect::CTxtEffect(const TextParams& params, const std::string& text,
                       const std::string& faceName)
    : CTxtEffect() {
    SetParams(params, text, faceName);
}

// The base-class copy takes the parameter block and CopyParamsFrom the three strings; font,
// drawer, regions and playback state keep their member defaults.
CTxtEffect::CTxtEffect(const CTxtEffect& other) : TextParams(other) {
    CopyParamsFrom(other);
}

CTxtEffect& CTxtEffect::operator=(const CTxtEffect& other) {
    if (this != &other) {
        static_cast<TextParams&>(*this) = other;
        CopyParamsFrom(other);
    }
    return *this;
}

void CTxtEffect::CopyParamsFrom(const CTxtEffect& other) {
    FaceName = other.FaceName;
    Text = other.Text;
    DisplayText = other.DisplayText;
}

std::unique_ptr<CTxtEffect> CTxtEffect::CreateObject() {
    return std::make_unique<CTxtEffect>();
}

std::unique_ptr<CTxtEffect> CTxtEffect::CopyFrom(const CTxtEffect& source) {
    auto copy = std::make_unique<CTxtEffect>();
    // Only the block, the text and the face are taken; DisplayText stays empty, since SetText does
    // not rebuild it.
    static_cast<TextParams&>(*copy) = source.GetParams();
    copy->SetText(source.GetText());
    copy->SetFaceName(source.GetFaceName());
    return copy;
}

CTxtEffect::~CTxtEffect() = default;

void CTxtEffect::SetDefaults() {
    // Kind is saved and restored around the block reset, so only the other parameter fields return
    // to their TextParams defaults.
    const int32_t kind = Kind;
    static_cast<TextParams&>(*this) = TextParams{};
    Kind = kind;
    ClipRegion.reset();
    Visible = false;
}

void CTxtEffect::ResetToDefaults() {
    Text.clear();
    FaceName = "Arial";
    SetDefaults();
    Running = false;
    Visible = false;
}

void CTxtEffect::SetParams(const TextParams& params, const std::string& text,
                           const std::string& faceName) {
    // Backslash-n pairs become real line breaks before anything reads Text. DisplayText gets the
    // live expansion here, and CreateTextFont and Draw overwrite it again.
    Text = ReplaceBackslashN(text);
    DisplayText = ExpandDateTimeTokens(Text, false);
    FaceName = faceName;
    // The block copy comes after the strings and overwrites Kind as well; Padding is zeroed
    // afterwards, so it never keeps the source's bytes.
    static_cast<TextParams&>(*this) = params;
    Padding[0] = Padding[1] = Padding[2] = 0;
}

void CTxtEffect::Serialize(SerialArchive& ar) {
    // This order is the file format and differs from the block order: X and Y come before
    // Duration, FaceName sits in the middle and Color2 comes last. Changing it breaks reading of
    // every stored file.
    ar.Exchange(Kind);
    ar.Exchange(Flags);
    ar.Exchange(X);
    ar.Exchange(Y);
    ar.Exchange(Spare1);
    ar.Exchange(Spare2);
    ar.Exchange(Spare3);
    ar.Exchange(Duration);
    ar.Exchange(FaceName);
    ar.Exchange(Orientation);
    ar.Exchange(Color);
    ar.Exchange(Height);
    ar.Exchange(Style);
    ar.Exchange(Charset);
    // The text goes as typed, backslash-n pairs and tokens included; loading
    // neither expands it nor rebuilds DisplayText.
    std::string text = ar.IsStoring() ? GetText() : std::string();
    ar.Exchange(text);
    // Loading goes through the virtual SetText, so the text lands wherever the kind's override
    // puts it, without the backslash-n replacement that SetParams applies.
    if (ar.IsLoading())
        SetText(text);
    ar.Exchange(Color2);
}

FontSpec CTxtEffect::MakeFontSpec() const {
    FontSpec desc;
    desc.face = FaceName;
    desc.height = Height;
    // Style bit 2 picks weight 700, bit 1 italic and bit 4 underline; Style 3 is bold italic.
    desc.weight = (Style & 0x2) ? 700 : 400;
    desc.italic = (Style & 0x1) != 0;
    desc.underline = (Style & 0x4) != 0;
    desc.charset = Charset;
    desc.orientation = Orientation;
    // Clamped last, so a stored Height or Orientation out of range never reaches CreateFont.
    return ClampFontSpec(desc);
}

// The second cut is needed because expanding tokens can lengthen a text that was within the limit.
std::string CTxtEffect::ShownText(std::string_view text, bool fixedTime) {
    // Cut before the expansion too, so a huge text is never expanded whole.
    return FirstChars(ExpandDateTimeTokens(FirstChars(text, kMaxMessageChars), fixedTime),
                      kMaxMessageChars);
}

TextSize CTxtEffect::MeasureInFont(const std::string& text) const {
    TextDrawer* drawer = GetDrawer();
    // Without a drawer or a font the size is 0 by 0.
    if (!drawer || !Font)
        return {};
    TextSize size = drawer->MeasureText(*Font, text);
    // Italic glyphs lean past their advance; the internal leading makes room for it.
    if (Style & 0x1)
        size.width += Font->InternalLeading();
    return size;
}

void CTxtEffect::CreateTextFont(DrawContext& /*dc*/) {
    // The old font is dropped first, so with no drawer Font stays empty and the size measured
    // below is 0 by 0.
    Font.reset();
    if (TextDrawer* drawer = GetDrawer())
        Font = drawer->CreateFont(MakeFontSpec());
    // Measured at the fixed time, so a ticking clock does not change the size.
    DisplayText = ShownText(Text, true);
    const TextSize size = MeasureInFont(DisplayText);
    TextWidth = size.width;
    TextHeight = size.height;
}

void CTxtEffect::DeleteFont() {
    Font.reset();
}

int CTxtEffect::RandomOfFour(int direction) {
    // A random draw of 2 gives 0x4; any other direction, 0 included, passes through unchanged.
    if (direction == kRandomDirection)
        return 1 << (CrtRand() % 4);
    return direction;
}

int CTxtEffect::Start(DrawContext& dc, int left, int top, int right, int bottom, int /*tickMs*/) {
    CreateTextFont(dc);
    Area = Rect{left, top, right, bottom};
    const int w = AreaWidth();
    const int h = AreaHeight();
    // Nothing shows until a kind or its steps move the text in.
    DrawX = w;

    switch (Flags & kHorizontalMask) {
        case 0x1000:
            PlaceX = 5;
            break;
        case 0x2000:
            // An area 800 wide with a text 200 wide gives PlaceX 300; a text wider than the area
            // gives a negative PlaceX.
            PlaceX = (w - TextWidth) / 2;
            break;
        case 0x4000:
            PlaceX = w - TextWidth - 5;
            break;
        case 0x8000:
            // Random placement keeps a 5-pixel margin on each side: an area of 800 with a text of
            // 200 takes CrtRand() % 590 + 5, that is 5 to 594. A text that does not fit with its
            // margins goes to 0.
            PlaceX = TextWidth + 10 < w ? CrtRand() % (w - TextWidth - 10) + 5 : 0;
            break;
        default:
            // Only the exact single-bit values are cases, so 0, and any combination such as
            // 0x3000, fall back to the stored X.
            PlaceX = ClampCoord(X);
            break;
    }
    switch (Flags & kVerticalMask) {
        case 0x0100:
            PlaceY = 5;
            break;
        case 0x0200:
            PlaceY = (h - TextHeight) / 2;
            break;
        case 0x0400:
            PlaceY = h - TextHeight - 5;
            break;
        case 0x0800:
            PlaceY = TextHeight + 10 < h ? CrtRand() % (h - TextHeight - 10) + 5 : 0;
            break;
        default:
            PlaceY = ClampCoord(Y);
            break;
    }
    // Both flags are set even for blank text; the kinds call HasTextToShow afterwards to clear
    // Running.
    Running = true;
    Visible = true;
    return 0;
}

bool CTxtEffect::HasTextToShow() {
    // Tests Text as stored, not its expansion, so a text made only of tokens counts as text to
    // show.
    if (IsBlankText(Text)) {
        Running = false;
        return false;
    }
    return true;
}

int CTxtEffect::Step(DrawContext& /*dc*/) {
    return 0;
}

void CTxtEffect::SetRegionsToBlock(int x, int y) {
    // The clip covers exactly the measured block, so nothing painted past TextWidth or TextHeight
    // shows.
    ClipRegion = Region::FromRect(TextBlock(x, y));
    UpdateRegion = *ClipRegion;
}

void CTxtEffect::PaintText(DrawContext& dc, const std::string& text, const Rect& box) const {
    TextDrawer* drawer = GetDrawer();
    if (!drawer || !Font)
        return;
    // The context's own clip is saved and restored after painting, so ClipRegion never affects
    // what the caller draws next; without a ClipRegion the text paints unclipped by the effect.
    std::optional<Region> previous;
    if (const Region* clip = dc.Clip())
        previous = *clip;
    if (ClipRegion) {
        dc.SetClip(*ClipRegion);
    } else {
        dc.ClearClip();
    }
    drawer->DrawText(dc, *Font, text, box, Color);
    if (previous) {
        dc.SetClip(*previous);
    } else {
        dc.ClearClip();
    }
}

void CTxtEffect::Draw(DrawContext& dc) {
    // Only Start sets Visible; SetDefaults and ResetToDefaults clear it.
    if (!Visible)
        return;
    // Drawn with the live time, so clocks tick; what is wider than the measured
    // block is clipped.
    DisplayText = ShownText(Text, false);
    // The box is the block measured at Start, placed at the current draw position, so DrawText
    // itself stops a wider live text at the block's edge.
    PaintText(dc, DisplayText, TextBlock(DrawX, DrawY));
}

}  // namespace glowmere
