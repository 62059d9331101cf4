#include "runtime/transitions/region_transition.h"

namespace glowmere {

void CRegionTransition::Draw(DrawContext& dc, const CDisplayDib& source,
                             const CDisplayDib& target) {
    const int w = W();
    const int h = H();
    PaintFrom(dc, source, 0, 0, w, h);
    dc.SetClip(Region);
    PaintFrom(dc, target, 0, 0, w, h);
    dc.ClearClip();
}

void CRegionTransition::SetFullRegion() {
    Region = glowmere::Region::FromRect(0, 0, W(), H());
}

}  // namespace glowmere
