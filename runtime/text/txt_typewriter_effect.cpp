/*
 * Types out the shown letter text on the shared text clock. Start restarts that clock with the
 * text's character count as its total and resets ClipRegion and UpdateRegion. Each Step reads the
 * clock, truncates the progress to a count of characters, keeps that many leading characters in
 * DisplayText and fits the regions to the block. Draw then paints DisplayText at DrawX, DrawY.
 */
#include "runtime/text/txt_typewriter_effect.h"

#include "runtime/text/text_chars.h"
#include "runtime/text/text_effect_clock.h"

namespace glowmere {

CTxtTypewriterEffect::CTxtTypewriterEffect() {
    Kind = kKind;
    Flags = kDefaultFlags;
}

int CTxtTypewriterEffect::Start(DrawContext& dc, int left, int top, int right, int bottom,
                                int tickMs) {
    MotionFlags = 0;
    Text = ShownLetterText();
    CTxtEffect::Start(dc, left, top, right, bottom, tickMs);
    // With nothing to show, Start returns here, before the clock restarts and before Running is
    // set.
    if (!HasTextToShow())
        return 0;

    const size_t length = CharCount(ShownText(Text, true));
    TextEffectClock(Progress, true, Duration, static_cast<double>(length));
    ClipRegion = Region();
    UpdateRegion = Region();
    SetDrawPos(PlaceX, PlaceY);
    Running = true;
    return 0;
}

void CTxtTypewriterEffect::ResetRegion() {
    SetDrawPos(PlaceX, PlaceY);
    SetRegionsToBlock(PlaceX, PlaceY);
}

int CTxtTypewriterEffect::Step(DrawContext& dc) {
    if (!Running)
        return 0;
    const int ended = TextEffectClock(Progress, false, 0, 0);
    const int typed = ClampToInt(Progress);
    CreateLetterFont(dc);
    // A progress below 1 shows no characters, and the clock stops the progress at the full length,
    // so the count stays within the text.
    DisplayText =
        FirstChars(ShownText(ShownLetterText(), false), typed > 0 ? static_cast<size_t>(typed) : 0);
    SetRegionsToBlock(DrawX, DrawY);
    if (ended)
        Running = false;
    return Running ? 1 : 0;
}

void CTxtTypewriterEffect::Draw(DrawContext& dc) {
    if (!Visible)
        return;
    PaintText(dc, DisplayText, TextBlock(DrawX, DrawY));
}

}  // namespace glowmere
