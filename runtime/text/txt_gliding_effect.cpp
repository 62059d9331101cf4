/*
 * Wipes the text into view where it stands. Start sets the clock to run over the text's width or
 * height plus 5. Each Step turns the clock value into an uncovered extent, and both the clip and
 * update regions become the rectangle UncoveredRect gives for it.
 */
#include "runtime/text/txt_gliding_effect.h"

#include <algorithm>

#include "runtime/text/text_effect_clock.h"

namespace glowmere {

CTxtGlidingEffect::CTxtGlidingEffect() {
    Kind = kKind;
    Flags = kDefaultFlags;
}

int CTxtGlidingEffect::Start(DrawContext& dc, int left, int top, int right, int bottom,
                             int tickMs) {
    MotionFlags = (Flags & 0xF0) | RandomOfFour(Flags & kDirectionMask);
    CTxtEffect::Start(dc, left, top, right, bottom, tickMs);
    if (!HasTextToShow())
        return 0;

    CurX = CurY = 0;
    // The 5 spare pixels let the clock run past the full extent; Step clamps the extent back to
    // the text size.
    const int total = Horizontal() ? TextWidth + 5 : TextHeight + 5;
    TextEffectClock(Progress, true, Duration, total);
    Running = true;
    return 0;
}

Rect CTxtGlidingEffect::UncoveredRect(int e) const {
    const int px = PlaceX;
    const int py = PlaceY;
    const bool fromCentre = (MotionFlags & 0x10) != 0;
    if (Horizontal()) {
        int x0 = px;
        if (MotionFlags & 0x2) {
            x0 = px + TextWidth - e;
        } else if (fromCentre) {
            // From the centre both sides grow together: TextWidth 100 and e 40 give x0 = px + 30,
            // so the rectangle spans px + 30 to px + 70.
            x0 = px + (TextWidth - e) / 2;
        }
        return Rect{x0, py, x0 + e, py + TextHeight};
    }
    int y0 = py;
    if (MotionFlags & 0x4) {
        y0 = py + TextHeight - e;
    } else if (fromCentre) {
        y0 = py + (TextHeight - e) / 2;
    }
    return Rect{px, y0, px + TextWidth, y0 + e};
}

void CTxtGlidingEffect::ResetRegion() {
    SetDrawPos(PlaceX, PlaceY);
    SetRegionsToBlock(PlaceX, PlaceY);
}

int CTxtGlidingEffect::Step(DrawContext& /*dc*/) {
    if (!Running)
        return 0;
    const int ended = TextEffectClock(Progress, false, 0, 0);
    // Each step uncovers what the previous one measured.
    SetDrawPos(PlaceX, PlaceY);
    ClipRegion = Region::FromRect(UncoveredRect(Extent()));
    UpdateRegion = *ClipRegion;
    const int limit = Horizontal() ? TextWidth : TextHeight;
    // The upper bound is kept at 0 or more so std::clamp's rule that low is not above high holds
    // when the text size is negative.
    const int e = std::clamp(ClampToInt(Progress), 0, std::max(limit, 0));
    (Horizontal() ? CurX : CurY) = e;
    if (ended) {
        // The last step leaves the whole text uncovered.
        ClipRegion = Region::FromRect(UncoveredRect(e));
        UpdateRegion = *ClipRegion;
        Running = false;
    }
    return Running ? 1 : 0;
}

}  // namespace glowmere
