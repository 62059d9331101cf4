// CSlantedStripeTransition (indices 58 and 59): stripes that lean 30 degrees from
// the horizontal widen side by side from nothing to 40 pixels, when they touch.
// They lean from top left to bottom right (58) or from top right to bottom left
// (59).
#pragma once

#include "runtime/transitions/region_transition.h"

namespace glowmere {

class CSlantedStripeTransition : public CRegionTransition {
  public:
    // Distance between the stripes' starts, and their width at the end.
    static constexpr int kPitch = 40;

    // `index` is 58 or 59.
    CSlantedStripeTransition(int index, const glowmere::Rect& rect)
        : CRegionTransition(index, rect) {}

    double Total() const override { return kPitch; }
    // Slant.
    void Prepare() override;
    // Region = every stripe, (int) p pixels wide.
    void ApplyProgress(double p) override;

    // The number of stripes: enough to cover the area's width plus the slant.
    int StripeCount() const;

    // The horizontal run of a stripe's edge from the top to the bottom of the area.
    int Slant = 0;
};

}  // namespace glowmere
