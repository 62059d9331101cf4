// CClockSweepTransition (index 40): one radius from the centre turns clockwise on
// the screen, from 3 o'clock through 6, 9 and 12 back to 3, and the target fills
// the swept sector. Its polygon gains a corner of the area each time the
// radius's far end passes one.
#pragma once

#include "runtime/transitions/region_transition.h"

namespace glowmere {

class CClockSweepTransition : public CRegionTransition {
  public:
    explicit CClockSweepTransition(const glowmere::Rect& rect) : CRegionTransition(40, rect) {}

    // A full turn, in radians.
    double Total() const override { return kSweepTwoPi; }
    // The centre and the 3 o'clock point; phase 0.
    void Prepare() override;
    // Moves on by at most one phase, places the moving vertex for angle p, and
    // makes Region the sector's polygon.
    void ApplyProgress(double p) override;

    SweepPolygon Sweep;  // Vertices, VertexCount
    // The edge the moving vertex runs along: 0 right (lower half), 1 bottom,
    // 2 left, 3 top, 4 right (upper half).
    int SweepPhase = 0;
};

}  // namespace glowmere
