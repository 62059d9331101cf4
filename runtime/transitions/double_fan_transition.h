// CDoubleFanTransition (indices 49 and 50): two triangles of the target, from the
// bottom-left and the top-right corner, grow until they meet on the diagonal,
// starting along the side edges (49) or the top and bottom edges (50).
#pragma once

#include "runtime/transitions/region_transition.h"

namespace glowmere {

class CDoubleFanTransition : public CRegionTransition {
  public:
    // A little past the diagonal's angle, so at the end the triangles overlap
    // along the diagonal and no seam of the source is left.
    static constexpr double kOverlap = 0.01;

    // `index` is 49 or 50.
    CDoubleFanTransition(int index, const glowmere::Rect& rect) : CRegionTransition(index, rect) {}

    // The angle of the diagonal against the start edges, plus kOverlap.
    double Total() const override;
    void ApplyProgress(double p) override;
};

}  // namespace glowmere
