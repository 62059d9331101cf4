/*
 * Places the text at PlaceX, PlaceY when started; on the first step while Running it resets the
 * draw position and both regions to the text block there, then stops, and Start and Step always
 * return 0.
 */
#include "runtime/text/txt_static_effect.h"

namespace glowmere {

CTxtStaticEffect::CTxtStaticEffect() {
    Kind = kKind;
    Flags = kDefaultFlags;
}

int CTxtStaticEffect::Start(DrawContext& dc, int left, int top, int right, int bottom, int tickMs) {
    CTxtEffect::Start(dc, left, top, right, bottom, tickMs);
    SetDrawPos(PlaceX, PlaceY);
    HasTextToShow();
    return 0;
}

void CTxtStaticEffect::ResetRegion() {
    SetDrawPos(PlaceX, PlaceY);
    SetRegionsToBlock(PlaceX, PlaceY);
}

int CTxtStaticEffect::Step(DrawContext& /*dc*/) {
    if (!Running)
        return 0;
    ResetRegion();
    Running = false;
    return 0;
}

}  // namespace glowmere
