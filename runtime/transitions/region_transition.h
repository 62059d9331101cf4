// CRegionTransition: the base of the effects that reveal the target through a
// clip region. Each effect's step builds Region on the runner thread; the one
// shared Draw paints the source, then the target clipped to Region.
#pragma once

#include <array>
#include <cmath>
#include <span>

#include "runtime/transitions/transition_effect.h"

namespace glowmere {

// The angles of the sweeps: pi to six decimals, its half and its double, and the
// 30-degree lean of the slanted stripes.
constexpr double kSweepPi = 3.141592;
constexpr double kSweepHalfPi = 1.570796;
constexpr double kSweepTwoPi = 6.283184;
constexpr double kSlantAngle = 0.5235986666666667;

// x / t for the sweeps' vertices. The tangent is 0 only at a start angle, where a
// quotient by it would be a division by zero: it is then taken as beyond any
// screen (or 0 for 0 / 0), which is where the edge runs.
inline double SweepRatio(double x, double t) {
    if (t == 0.0)
        return x == 0.0 ? 0.0 : std::copysign(2.0 * kCoordLimit, x);
    return x / t;
}

// Where a radius from the centre of a W x H area, at angle a (clockwise on the
// screen from 3 o'clock) with t = tan a, meets the lines of the edges: the y on
// the right and the left edge, the x on the bottom and the top edge, truncated
// as the sweeps use them. The top's is also kept unrounded, for the test of the
// clock sweep's last corner.
struct CentreRadius {
    CentreRadius(int w, int h, double t)
        : onRight(ClampToInt(t * w + h) / 2),
          onBottom(ClampToInt(SweepRatio(h, t) + w) / 2),
          onLeft(ClampToInt(h - t * w) / 2),
          onTopExact((w - SweepRatio(h, t)) * 0.5),
          onTop(ClampToInt(onTopExact)) {}
    int onRight;
    int onBottom;
    int onLeft;
    double onTopExact;
    int onTop;
};

class CRegionTransition : public CTransitionEffect {
  public:
    using CTransitionEffect::CTransitionEffect;

    // The region effects' step: ReadClock; on the step that finds the clock
    // finished, an effect that ends on the whole area sets Region to it without
    // building its shape, the others build their shape at the total. Returns
    // Running.
    int Step() override;
    // The source whole, then the target through Region; the context is left
    // without a clip.
    void Draw(DrawContext& dc, const CDisplayDib& source, const CDisplayDib& target) final;

  protected:
    // Whether the last step replaces the shape by the whole area. The grids keep
    // their last shape: it holds every cell, which covers the area. So do the
    // double fans, the edge triangles and the diamonds on areas of even width and
    // height, but on odd ones their truncated vertices can leave a pixel or a
    // sliver of the source, so they too end on the whole area.
    virtual bool EndsOnFullArea() const { return true; }
    // Region = (0, 0, W, H).
    void SetFullRegion();
    // The rectangle (0, 0, W, H) as a region.
    glowmere::Region FullArea() const { return glowmere::Region::FromRect(0, 0, W(), H()); }
};

// The polygon (winding fill) of a sweep: fixed vertices, then the moving vertex
// at index VertexCount. Corners are appended as the moving vertex passes them.
struct SweepPolygon {
    // The 8 places hold the two start vertices, the four corners of the clock
    // sweep and its moving vertex.
    std::array<Point, 8> Vertices{};
    int VertexCount = 0;

    void Start(Point first, Point second) {
        Vertices[0] = first;
        Vertices[1] = second;
        VertexCount = 2;
    }
    void AppendCorner(Point corner) {
        if (VertexCount + 1 < static_cast<int>(Vertices.size()))
            Vertices[VertexCount++] = corner;
    }
    void Move(Point moving) { Vertices[VertexCount] = moving; }
    // The first VertexCount + 1 vertices.
    Region ToRegion() const {
        return Region::FromPolygon(std::span<const Point>(Vertices.data(), VertexCount + 1));
    }
};

// A triangle region (winding fill).
inline Region Triangle(Point a, Point b, Point c) {
    const std::array<Point, 3> v = {a, b, c};
    return Region::FromPolygon(v);
}

}  // namespace glowmere
