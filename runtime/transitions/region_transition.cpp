/*
 * Step turns the clock into Region on the runner and Draw reads it; each effect supplies only its
 * shape through ApplyProgress.
 */
#include "runtime/transitions/region_transition.h"

namespace glowmere {

int CRegionTransition::Step() {
    double p = 0.0;
    const int finished = ReadClock(p);
    if (finished && EndsOnFullArea()) {
        Progress = p;
        Running = 0;
        SetFullRegion();
        return Running;
    }
    ApplyProgress(p);
    if (finished)
        Running = 0;
    return Running;
}

void CRegionTransition::Draw(DrawContext& dc, const CDisplayDib& source,
                             const CDisplayDib& target) {
    const int w = W();
    const int h = H();
    PaintFrom(dc, source, 0, 0, w, h);
    // The source was painted whole first, so everything outside Region keeps showing it.
    dc.SetClip(Region);
    PaintFrom(dc, target, 0, 0, w, h);
    dc.ClearClip();
}

void CRegionTransition::SetFullRegion() {
    Region = FullArea();
}

}  // namespace glowmere
