/*
 * Builds the target as two triangles pivoting on the bottom-left and top-right corners, whose far
 * vertices move along opposite edges by tan(p) times the pivot's side. The first triangle is
 * intersected with the full area and the second is joined to it.
 */
#include "runtime/transitions/double_fan_transition.h"

namespace glowmere {

double CDoubleFanTransition::Total() const {
    const double w = W();
    const double h = H();
    // atan (W / H) for 49, atan (H / W) for 50; atan2 only where the quotient
    // would divide by zero.
    if (Index() == 49)
        return (h > 0 ? std::atan(w / h) : std::atan2(w, h)) + kOverlap;
    return (w > 0 ? std::atan(h / w) : std::atan2(h, w)) + kOverlap;
}

void CDoubleFanTransition::ApplyProgress(double p) {
    Progress = p;
    const int w = W();
    const int h = H();
    const double t = std::tan(p);
    glowmere::Region a, b;
    if (Index() == 49) {
        // For 49 the run reaches W when tan(p) = W / H, which puts both far vertices on the
        // diagonal. Total adds kOverlap to that angle, so the run ends slightly past it.
        const int run = ClampToInt(t * h);
        a = Triangle(Point{0, h}, Point{0, 0}, Point{run, 0});
        b = Triangle(Point{w, 0}, Point{w, h}, Point{w - run, h});
    } else {
        const int rise = ClampToInt(t * w);
        a = Triangle(Point{0, h}, Point{w, h}, Point{w, h - rise});
        b = Triangle(Point{w, 0}, Point{0, 0}, Point{0, rise});
    }
    glowmere::Region r = FullArea();
    r.Combine(a, RegionOp::And);
    r.Combine(b, RegionOp::Or);
    Region = std::move(r);
}

}  // namespace glowmere
