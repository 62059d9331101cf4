// CTxtEffect: one text message's parameters, and the base of the eight text
// effect kinds that animate it over the show.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/geometry.h"
#include "runtime/graphics/region.h"
#include "runtime/text/text_drawer.h"
#include "runtime/text/text_params.h"

namespace glowmere {

class SerialArchive;

// The parameter fields are the TextParams block itself, so the 56 bytes the archive
// writes are exactly what the object holds (effect.Kind, effect.Flags, ...).
class CTxtEffect : public TextParams {
  public:
    // The class record under which every kind is stored in a project file.
    static constexpr const char* kClassName = "CTxtEffect";
    static constexpr uint16_t kSchema = 0xFFFF;

    // Flags nibbles shared by every kind.
    static constexpr int kDirectionMask = 0x000F;
    static constexpr int kRandomDirection = 0x000F;
    static constexpr int kHorizontalMask = 0xF000;
    static constexpr int kVerticalMask = 0x0F00;

    // Empty strings, no font, no regions; then SetDefaults and ResetToDefaults.
    CTxtEffect();
    // As the archive reader builds a message: defaults, then SetParams.
    CTxtEffect(const TextParams& params, const std::string& text, const std::string& faceName);
    // Copies carry the parameters and the strings; the copy has not been started and
    // has no drawer.
    CTxtEffect(const CTxtEffect& other);
    CTxtEffect& operator=(const CTxtEffect& other);
    // An object as the project file's reader makes one before loading it.
    static std::unique_ptr<CTxtEffect> CreateObject();
    // A plain CTxtEffect with `source`'s parameters, its text as GetText gives it
    // (as typed, whatever the kind keeps it in) and its face name: how the editor
    // passes messages between its text page and the document.
    static std::unique_ptr<CTxtEffect> CopyFrom(const CTxtEffect& source);

    const TextParams& GetParams() const { return *this; }

    // The virtual operations, in their fixed order.
    // Every kind answers with the one class name, so a stored kind loads as a
    // plain CTxtEffect whose Kind says what it shows.
    virtual const char* GetRuntimeClass() const { return kClassName; }
    // Frees the font, the strings and the regions.
    virtual ~CTxtEffect();
    // Loads or stores the parameters in the project file's field order.
    virtual void Serialize(SerialArchive& ar);
    // The kinds write their default Flags; the base has none.
    virtual void SetDefaultFlags() {}
    // The parameters in block order, then the text and the face name. The text's
    // backslash-n pairs become line breaks and DisplayText gets its live expansion.
    virtual void SetParams(const TextParams& params, const std::string& text,
                           const std::string& faceName);
    virtual void SetText(const std::string& text) { Text = text; }
    virtual std::string GetText() const { return Text; }
    // Font, measuring and placement within (left, top, right, bottom); returns 0.
    // `tickMs` is the period at which Step will be called.
    virtual int Start(DrawContext& dc, int left, int top, int right, int bottom, int tickMs);
    virtual void DeleteFont();
    // The kinds show the whole text at its place; the base does nothing.
    virtual void ResetRegion() {}
    // One animation step; non-zero while the effect still runs.
    virtual int Step(DrawContext& dc);
    // Paints the current state (nothing before Start).
    virtual void Draw(DrawContext& dc);

    // The drawer that makes the font and measures and paints the text, given by
    // whoever starts the effect; without one no font is made and nothing is drawn.
    // The caller keeps it alive while the effect runs.
    void SetDrawer(TextDrawer* drawer) { drawer_ = drawer; }
    TextDrawer* GetDrawer() const { return drawer_; }

    // Every parameter but Kind, FaceName and Text back to its default; no clip
    // region; not visible.
    void SetDefaults();
    // Text emptied, face "Arial", SetDefaults, not running, not visible.
    void ResetToDefaults();
    std::string GetFaceName() const { return FaceName; }
    void SetFaceName(const std::string& face) { FaceName = face; }
    void SetDrawPos(int x, int y) {
        DrawX = x;
        DrawY = y;
    }
    // Makes Font from the parameters and measures the text (tokens at the fixed
    // measuring time) into TextWidth and TextHeight.
    void CreateTextFont(DrawContext& dc);

    std::string FaceName = "Arial";
    std::string Text;
    std::string DisplayText;

    // Playback state, meaningful between Start and the end of the run.
    std::unique_ptr<TextFont> Font;
    int TextWidth = 0;
    int TextHeight = 0;
    Rect Area;
    int PlaceX = 0;
    int PlaceY = 0;
    int MotionFlags = 0;
    int DrawX = 0;
    int DrawY = 0;
    // Draw clips to this; without a region it paints the whole text block.
    std::optional<Region> ClipRegion;
    // What the last step changed; the show repaints it before and after each step.
    Region UpdateRegion;
    double Progress = 0.0;
    bool Visible = false;
    bool Running = false;
    // Moving offset (kinds 1, 2) or position (kinds 3, 4), and the marquee's run.
    int CurX = 0;
    int CurY = 0;
    int StartX = 0;
    int StartY = 0;
    int Dir = 0;
    int Travel = 0;

  protected:
    int AreaWidth() const { return Area.Width(); }
    int AreaHeight() const { return Area.Height(); }
    // A direction value of 15 becomes one of 0x1, 0x2, 0x4, 0x8 at random.
    static int RandomOfFour(int direction);
    // The font request of the parameters, held to what a drawer can take.
    FontSpec MakeFontSpec() const;
    // `text` as it is measured (tokens at the fixed time) or drawn (live), cut to
    // the first kMaxMessageChars characters.
    static std::string ShownText(std::string_view text, bool fixedTime);
    // Size of `text` in the current font, italic text widened by the internal leading.
    TextSize MeasureInFont(const std::string& text) const;
    Rect TextBlock(int x, int y) const { return Rect::FromXYWH(x, y, TextWidth, TextHeight); }
    // Clip region = the text block at (x, y); update region = a copy.
    void SetRegionsToBlock(int x, int y);
    // Paints `text` in `box` with the colour and font, clipped to ClipRegion.
    void PaintText(DrawContext& dc, const std::string& text, const Rect& box) const;
    // The part every animated kind runs after the base Start: false (and the effect
    // not running) when the text is empty or only white space.
    bool HasTextToShow();

  private:
    void CopyParamsFrom(const CTxtEffect& other);

    TextDrawer* drawer_ = nullptr;
};

}  // namespace glowmere
