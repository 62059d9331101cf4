// CTeethTransition (indices 56 and 57): two rows of triangular teeth grow from
// opposite edges, from the left and the right (56) or from the top and the bottom
// (57), and interlock as they cross the area.
#pragma once

#include "runtime/transitions/region_transition.h"

namespace glowmere {

class CTeethTransition : public CRegionTransition {
  public:
    // Distance between neighbouring teeth of one row.
    static constexpr int kPitch = 40;

    // `index` is 56 or 57.
    CTeethTransition(int index, const glowmere::Rect& rect) : CRegionTransition(index, rect) {}

    // How far the teeth reach at the end: across (56) or down (57).
    double Total() const override { return Index() == 56 ? W() : H(); }
    // ToothCount.
    void Prepare() override;
    // Region = the teeth of both rows, reaching (int) p into the area.
    void ApplyProgress(double p) override;

    // Teeth of the first row; the opposite row has one more.
    int ToothCount = 0;
};

}  // namespace glowmere
