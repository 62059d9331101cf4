#include "runtime/transitions/diamond_transition.h"

#include <array>

namespace glowmere {

void CDiamondTransition::ApplyProgress(double p) {
    Progress = p;
    const int w = W();
    const int h = H();
    // The diamond's half-diagonals in units of the area: growing for 54,
    // shrinking for 53. At 1 its edges pass through the area's corners.
    const double s = Index() == 54 ? p : 1.0 - p;
    const std::array<Point, 4> diamond = {
        Point{ClampToInt(w / 2 - w * s), h / 2},
        Point{w / 2, ClampToInt(h / 2 - h * s)},
        Point{ClampToInt(w * s + w / 2), h / 2},
        Point{w / 2, ClampToInt(h * s + h / 2)},
    };
    glowmere::Region r = FullArea();
    r.Combine(glowmere::Region::FromPolygon(diamond),
              Index() == 54 ? RegionOp::And : RegionOp::Diff);
    Region = std::move(r);
}

}  // namespace glowmere
