// CTwoRadiiTransition (index 55): two opposite radii from the centre, point-
// symmetric, each turn half a circle clockwise on the screen; together they
// sweep the whole area. Each radius has a polygon of its own; they share the phase.
#pragma once

#include "runtime/transitions/region_transition.h"

namespace glowmere {

class CTwoRadiiTransition : public CRegionTransition {
  public:
    explicit CTwoRadiiTransition(const glowmere::Rect& rect) : CRegionTransition(55, rect) {}

    // Half a turn, in radians.
    double Total() const override { return kSweepPi; }
    // A from the centre to 3 o'clock, B to 9 o'clock; phase 0.
    void Prepare() override;
    // Moves on by at most one phase, places both moving vertices for angle p, and
    // makes Region the union of both polygons.
    void ApplyProgress(double p) override;

    SweepPolygon SweepA;
    SweepPolygon SweepB;
    // 0: A on the right edge, B on the left; 1: A on the bottom, B on the top;
    // 2: A on the left, B on the right.
    int SweepPhase = 0;
};

}  // namespace glowmere
