#include "runtime/transitions/teeth_transition.h"

#include <vector>

#include "runtime/transitions/region_union.h"

namespace glowmere {

void CTeethTransition::Prepare() {
    ToothCount = (Index() == 56 ? H() : W()) / kPitch + 1;
}

void CTeethTransition::ApplyProgress(double p) {
    Progress = p;
    const int w = W();
    const int h = H();
    const int d = ClampToInt(p);
    // Each row is one tooth repeated every 40 pixels; the opposite row is offset by
    // half a pitch, so its teeth point into the gaps.
    glowmere::Region first, second;
    if (Index() == 56) {
        // From the left: (0, 40i), (d, 40i + 21), (0, 40i + 40); from the right:
        // (W, 40i - 20), (W - d, 40i + 1), (W, 40i + 20).
        first = UnionOfCopies(Triangle(Point{0, 0}, Point{d, 21}, Point{0, kPitch}), ToothCount, 0,
                              kPitch);
        second = UnionOfCopies(Triangle(Point{w, -20}, Point{w - d, 1}, Point{w, 20}),
                               ToothCount + 1, 0, kPitch);
    } else {
        // From the top: (40i, 0), (40i + 21, d), (40i + 40, 0); from the bottom:
        // (40i - 20, H), (40i + 1, H - d), (40i + 20, H).
        first = UnionOfCopies(Triangle(Point{0, 0}, Point{21, d}, Point{kPitch, 0}), ToothCount,
                              kPitch, 0);
        second = UnionOfCopies(Triangle(Point{-20, h}, Point{1, h - d}, Point{20, h}),
                               ToothCount + 1, kPitch, 0);
    }
    first.Combine(second, RegionOp::Or);
    Region = std::move(first);
}

}  // namespace glowmere
