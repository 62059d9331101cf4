// CFanSweepTransition (indices 41 to 48): a radius pivots on a corner of the area
// and turns a quarter circle from one edge at that corner to the other; the
// target fills the swept part. One index per corner and direction.
#pragma once

#include "runtime/transitions/region_transition.h"

namespace glowmere {

class CFanSweepTransition : public CRegionTransition {
  public:
    // `index` is 41 to 48.
    CFanSweepTransition(int index, const glowmere::Rect& rect) : CRegionTransition(index, rect) {}

    // A quarter turn, in radians.
    double Total() const override { return kSweepHalfPi; }
    // The pivot and the far end of the start edge; phase 0.
    void Prepare() override;
    // Places the moving vertex for angle p, appending the far corner once the
    // vertex passes it, and makes Region the fan's polygon.
    void ApplyProgress(double p) override;

    SweepPolygon Sweep;  // Vertices, VertexCount
    // 0 while the moving vertex runs along the first side, 1 along the second.
    int SweepPhase = 0;

  private:
    // Whether the moving vertex has passed the far corner at tangent t.
    bool PassedCorner(double t) const;
    Point Corner() const;
    Point MovingVertex(double a, double t) const;
};

}  // namespace glowmere
