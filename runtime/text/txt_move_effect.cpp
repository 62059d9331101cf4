#include "runtime/text/txt_move_effect.h"

#include <algorithm>

#include "runtime/base/crt_random.h"
#include "runtime/text/text_effect_clock.h"

namespace glowmere {

CTxtMoveEffect::CTxtMoveEffect() {
    Kind = kKind;
    Flags = kDefaultFlags;
}

int CTxtMoveEffect::Start(DrawContext& dc, int left, int top, int right, int bottom, int tickMs) {
    const int direction = Flags & kDirectionMask;
    MotionFlags = (Flags & 0xF0) | RandomOfFour(direction);
    // A random direction may also pick the centred variant; it moves the same way.
    if (direction == kRandomDirection && CrtRand() % 2 == 0)
        MotionFlags |= 0x10;
    CTxtEffect::Start(dc, left, top, right, bottom, tickMs);
    if (!HasTextToShow())
        return 0;

    CurX = CurY = 0;
    OffsetAt(0);
    const int total = Horizontal() ? TextWidth + 5 : TextHeight + 5;
    TextEffectClock(Progress, true, Duration, total);
    Running = true;
    return 0;
}

void CTxtMoveEffect::OffsetAt(int p) {
    if (MotionFlags & 0x2) {
        CurX = std::max(TextWidth - p, 0);
    } else if (MotionFlags & 0x1) {
        CurX = std::min(p - TextWidth, 0);
    } else if (MotionFlags & 0x4) {
        CurY = std::max(TextHeight - p, 0);
    } else {
        CurY = std::min(p - TextHeight, 0);
    }
}

void CTxtMoveEffect::ResetRegion() {
    SetDrawPos(PlaceX, PlaceY);
    SetRegionsToBlock(PlaceX, PlaceY);
}

int CTxtMoveEffect::Step(DrawContext& /*dc*/) {
    if (!Running)
        return 0;
    // Each step draws the offset the previous one computed.
    SetDrawPos(PlaceX + CurX, PlaceY + CurY);
    SetRegionsToBlock(PlaceX, PlaceY);
    const int ended = TextEffectClock(Progress, false, 0, 0);
    OffsetAt(ClampToInt(Progress));
    if (ended) {
        // The last step shows the text at rest in its box, not one step short.
        SetDrawPos(PlaceX + CurX, PlaceY + CurY);
        Running = false;
    }
    return Running ? 1 : 0;
}

}  // namespace glowmere
