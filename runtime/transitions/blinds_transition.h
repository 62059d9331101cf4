// CBlindsTransition (indices 19 to 22): blinds. The strips of 19 (horizontal) and
// 20 (vertical) grow down or right from their top or left edge; those of 21 and
// 22 open both ways from their lines.
#pragma once

#include "runtime/transitions/region_transition.h"

namespace glowmere {

class CBlindsTransition : public CRegionTransition {
  public:
    // `index` is 19, 20, 21 or 22.
    CBlindsTransition(int index, const glowmere::Rect& rect) : CRegionTransition(index, rect) {}

    // The strip's growth: StripSize for 19 and 20, half of it for 21 and 22.
    double Total() const override;
    // StripSize (about 10 or 15 pixels along the longer side of the area) and
    // StripCount.
    void Prepare() override;
    void ApplyProgress(double p) override;

    int StripSize = 0;
    int StripCount = 0;

  private:
    bool Horizontal() const { return Index() == 19 || Index() == 21; }
    bool OpensBothWays() const { return Index() == 21 || Index() == 22; }
};

}  // namespace glowmere
