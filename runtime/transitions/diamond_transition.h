// CDiamondTransition (indices 53 and 54): a diamond around the centre; in 53 a
// diamond of the source shrinks to the centre, in 54 a diamond of the target
// grows from it.
#pragma once

#include "runtime/transitions/region_transition.h"

namespace glowmere {

class CDiamondTransition : public CRegionTransition {
  public:
    // `index` is 53 or 54.
    CDiamondTransition(int index, const glowmere::Rect& rect) : CRegionTransition(index, rect) {}

    double Total() const override { return 1.0; }
    void ApplyProgress(double p) override;
};

}  // namespace glowmere
