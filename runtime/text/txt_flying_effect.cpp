#include "runtime/text/txt_flying_effect.h"

#include <algorithm>

#include "runtime/text/text_effect_clock.h"

namespace glowmere {

CTxtFlyingEffect::CTxtFlyingEffect() {
    Kind = kKind;
    Flags = kDefaultFlags;
}

int CTxtFlyingEffect::Start(DrawContext& dc, int left, int top, int right, int bottom, int tickMs) {
    MotionFlags = (Flags & 0xF0) | RandomOfFour(Flags & kDirectionMask);
    CTxtEffect::Start(dc, left, top, right, bottom, tickMs);
    if (!HasTextToShow())
        return 0;

    int total;
    if (Horizontal()) {
        CurY = PlaceY;
        // From the right edge the flight to the place is W - PlaceX long, from the
        // left PlaceX + TW; both get the same 5 pixels to spare.
        total = (MotionFlags & 0x2) ? AreaWidth() - PlaceX + 5 : PlaceX + TextWidth + 5;
        CurX = (MotionFlags & 0x2) ? AreaWidth() : -TextWidth;
    } else {
        CurX = PlaceX;
        total = AreaHeight() + TextHeight + 5;
        CurY = (MotionFlags & 0x4) ? AreaHeight() : -TextHeight;
    }
    TextEffectClock(Progress, true, Duration, total);
    Running = true;
    return 0;
}

void CTxtFlyingEffect::PositionAt(int p) {
    if (MotionFlags & 0x2) {
        CurX = std::max(AreaWidth() - p, PlaceX);
    } else if (MotionFlags & 0x1) {
        CurX = std::min(p - TextWidth, PlaceX);
    } else if (MotionFlags & 0x4) {
        CurY = std::max(AreaHeight() - p, PlaceY);
    } else {
        CurY = std::min(p - TextHeight, PlaceY);
    }
}

void CTxtFlyingEffect::ResetRegion() {
    SetDrawPos(PlaceX, PlaceY);
    SetRegionsToBlock(PlaceX, PlaceY);
}

int CTxtFlyingEffect::Step(DrawContext& /*dc*/) {
    if (!Running)
        return 0;
    // Each step draws where the previous one put the text.
    SetDrawPos(CurX, CurY);
    SetRegionsToBlock(CurX, CurY);
    const int ended = TextEffectClock(Progress, false, 0, 0);
    PositionAt(ClampToInt(Progress));
    if (ended) {
        // The last step lands the text where the flight ends.
        SetDrawPos(CurX, CurY);
        SetRegionsToBlock(CurX, CurY);
        Running = false;
    }
    return Running ? 1 : 0;
}

}  // namespace glowmere
