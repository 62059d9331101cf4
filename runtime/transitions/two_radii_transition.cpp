/*
 * Sweeps two point-symmetric radii from the centre over the area. Prepare starts both polygons at
 * the centre aimed at opposite side midpoints; ApplyProgress appends the corners each radius has
 * passed, places each polygon's moving vertex on the edge for angle p, and unions both polygons
 * into Region.
 */
#include "runtime/transitions/two_radii_transition.h"

namespace glowmere {

void CTwoRadiiTransition::Prepare() {
    const int w = W();
    const int h = H();
    SweepA.Start(Point{w / 2, h / 2}, Point{w, h / 2});
    SweepB.Start(Point{w / 2, h / 2}, Point{0, h / 2});
    SweepPhase = 0;
}

void CTwoRadiiTransition::ApplyProgress(double p) {
    Progress = p;
    const int w = W();
    const int h = H();
    const CentreRadius edge(w, h, std::tan(p));

    // As in the clock sweep, a phase is also over once the angle has left its
    // quarter turn, where its test no longer holds.
    const auto passed = [&](int phase) {
        return p >= kSweepHalfPi * (phase + 1) ||
               (phase == 0 ? edge.onRight > h : edge.onBottom < 0);
    };
    // A loop, so a jump of p past more than one quarter turn in a single step still appends each
    // skipped phase's corners in order; e.g. p just over pi/2 in phase 0 adds the bottom-right
    // corner to A and the top-left to B, then phase 1 places A on the bottom edge.
    while (SweepPhase < 2 && passed(SweepPhase)) {
        if (SweepPhase == 0) {
            SweepA.AppendCorner(Point{w, h});
            SweepB.AppendCorner(Point{0, 0});
        } else {
            SweepA.AppendCorner(Point{0, h});
            SweepB.AppendCorner(Point{w, 0});
        }
        ++SweepPhase;
    }

    switch (SweepPhase) {
        case 0:
            SweepA.Move(Point{w, edge.onRight});
            SweepB.Move(Point{0, edge.onLeft});
            break;
        case 1:
            SweepA.Move(Point{edge.onBottom, h});
            SweepB.Move(Point{edge.onTop, 0});
            break;
        default:
            SweepA.Move(Point{0, edge.onLeft});
            SweepB.Move(Point{w, edge.onRight});
            break;
    }
    // The union covers what both radii have swept; either polygon alone covers only half.
    glowmere::Region r = SweepA.ToRegion();
    r.Combine(SweepB.ToRegion(), RegionOp::Or);
    Region = std::move(r);
}

}  // namespace glowmere
