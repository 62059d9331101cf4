/*
 * Runs the text across the whole area. Start fixes the direction, and PlaceMarquee sets the cross
 * coordinate, start point, sense and travel. The clock runs over the travel plus 5 for twice the
 * duration. Each Step moves the text from its start by Dir times the clock value and repaints the
 * old and new blocks.
 */
#include "runtime/text/txt_marquee_effect.h"

#include <algorithm>
#include <climits>

#include "runtime/base/crt_random.h"
#include "runtime/text/text_effect_clock.h"

namespace glowmere {

CTxtMarqueeEffect::CTxtMarqueeEffect() {
    Kind = kKind;
    Flags = kDefaultFlags;
}

int CTxtMarqueeEffect::Start(DrawContext& dc, int left, int top, int right, int bottom,
                             int tickMs) {
    RandomCross = Flags & 0x80;
    MotionFlags = (Flags & 0xF0) | RandomOfFour(Flags & kDirectionMask);
    CTxtEffect::Start(dc, left, top, right, bottom, tickMs);
    if (!HasTextToShow())
        return 0;

    PlaceMarquee();
    SetDrawPos(CurX, CurY);
    // The marquee takes twice the text duration for its run.
    const long long doubled = 2LL * Duration;
    // Done in long long and clamped to the int range, so a large Duration cannot overflow when
    // doubled.
    const int duration = static_cast<int>(std::clamp<long long>(doubled, INT_MIN, INT_MAX));
    TextEffectClock(Progress, true, duration, static_cast<double>(Travel) + 5);
    Running = true;
    return 0;
}

void CTxtMarqueeEffect::PlaceMarquee() {
    const int w = AreaWidth();
    const int h = AreaHeight();
    // The editor keeps the typed marquee position in X, whichever way the text runs.
    auto cross = [&](int span, int size) {
        if (RandomCross)
            return size < span ? CrtRand() % (span - size) : 0;
        if (Flags & 0x10)
            return (span - size) / 2;
        if (Flags & 0x20)
            return 0;
        if (Flags & 0x40)
            return span - size;
        return std::clamp(static_cast<int>(X), -kCoordLimit, kCoordLimit);
    };
    if (Horizontal()) {
        CurY = cross(h, TextHeight);
        // The travel takes the text from fully outside on one side to fully outside on the other:
        // w 300 and TextWidth 100 from the left start at -100 and end at 300.
        Travel = w + TextWidth;
        if (MotionFlags & 0x2) {
            StartX = w;
            Dir = -1;
        } else {
            StartX = -TextWidth;
            Dir = 1;
        }
        CurX = StartX;
        StartY = CurY;
    } else {
        CurX = cross(w, TextWidth);
        Travel = h + TextHeight;
        if (MotionFlags & 0x4) {
            StartY = h;
            Dir = -1;
        } else {
            StartY = -TextHeight;
            Dir = 1;
        }
        CurY = StartY;
        StartX = CurX;
    }
}

void CTxtMarqueeEffect::ResetRegion() {
    SetDrawPos(CurX, CurY);
    SetRegionsToBlock(CurX, CurY);
}

int CTxtMarqueeEffect::Step(DrawContext& /*dc*/) {
    if (!Running)
        return 0;
    const int ended = TextEffectClock(Progress, false, 0, 0);
    // Taken before the move, so the union also repaints where the text was.
    const Rect old = TextBlock(CurX, CurY);
    const int along = ClampToInt(Dir * Progress);
    if (Horizontal()) {
        CurX = StartX + along;
    } else {
        CurY = StartY + along;
    }
    SetDrawPos(CurX, CurY);
    Region clip = Region::FromRect(old);
    clip.UnionRect(TextBlock(CurX, CurY));
    ClipRegion = clip;
    UpdateRegion = clip;
    if (ended)
        Running = false;
    return Running ? 1 : 0;
}

}  // namespace glowmere
