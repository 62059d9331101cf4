// CEdgeTriangleTransition (indices 51 and 52): four triangles standing on the four
// edges, their tips on the centre lines. In 51 the target comes in as the four
// triangles, whose tips meet at the centre; in 52 the source remains as the four
// triangles, which shrink back to the edges, and the target opens as an X.
#pragma once

#include "runtime/transitions/region_transition.h"

namespace glowmere {

class CEdgeTriangleTransition : public CRegionTransition {
  public:
    // `index` is 51 or 52.
    CEdgeTriangleTransition(int index, const glowmere::Rect& rect)
        : CRegionTransition(index, rect) {}

    // The tips travel half the area.
    double Total() const override { return 0.5; }
    void ApplyProgress(double p) override;
};

}  // namespace glowmere
