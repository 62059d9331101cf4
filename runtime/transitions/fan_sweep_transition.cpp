/*
 * Builds the fan region as a polygon made of the pivot corner, the far end of the start edge and a
 * moving vertex. The vertex slides along the first far side and, once it has passed the far
 * corner, along the second. Prepare picks the pivot and start point for each index. Each
 * ApplyProgress takes the tangent of the angle p, uses PassedCorner to decide whether to append
 * Corner and enter phase 1, places the vertex with MovingVertex and turns the polygon into Region.
 * The phase only moves from 0 to 1, so the corner is appended at most once per run.
 */
#include "runtime/transitions/fan_sweep_transition.h"

namespace glowmere {

void CFanSweepTransition::Prepare() {
    const int w = W();
    const int h = H();
    // Pivot, then the far end of the start edge.
    switch (Index()) {
        case 41:
            Sweep.Start(Point{0, 0}, Point{w, 0});
            break;
        case 42:
            Sweep.Start(Point{0, 0}, Point{0, h});
            break;
        case 43:
            Sweep.Start(Point{w, 0}, Point{0, 0});
            break;
        case 44:
            Sweep.Start(Point{w, 0}, Point{w, h});
            break;
        case 45:
            Sweep.Start(Point{0, h}, Point{w, h});
            break;
        case 46:
            Sweep.Start(Point{0, h}, Point{0, 0});
            break;
        case 47:
            Sweep.Start(Point{w, h}, Point{w, 0});
            break;
        default:  // 48
            Sweep.Start(Point{w, h}, Point{0, h});
            break;
    }
    SweepPhase = 0;
}

bool CFanSweepTransition::PassedCorner(double t) const {
    const int w = W();
    const int h = H();
    switch (Index()) {
        case 41:
        case 43:
            // For 41 the phase-0 vertex runs down the right edge at y = t * w, so it has passed
            // the bottom-right corner once that value exceeds h.
            return ClampToInt(t * w) > h;
        case 42:
        case 46:
            return ClampToInt(t * h) > w;
        case 44:
            return ClampToInt(t * h) >= w;
        case 45:
            return h - ClampToInt(t * w) < 0;
        case 47:
            return w - ClampToInt(t * h) < 0;
        default:  // 48, unrounded
            return h - t * w < 0;
    }
}

Point CFanSweepTransition::Corner() const {
    const int w = W();
    const int h = H();
    switch (Index()) {
        case 41:
        case 42:
            return Point{w, h};
        case 43:
        case 44:
            return Point{0, h};
        case 45:
        case 46:
            return Point{w, 0};
        default:  // 47, 48
            return Point{0, 0};
    }
}

Point CFanSweepTransition::MovingVertex(double a, double t) const {
    const int w = W();
    const int h = H();
    const bool first = SweepPhase == 0;
    switch (Index()) {
        case 41:
            // In phase 0 the offset along the first side is the tangent times the side adjacent to
            // the pivot. In phase 1 SweepRatio gives the offset along the second side.
            return first ? Point{w, ClampToInt(t * w)} : Point{ClampToInt(SweepRatio(h, t)), h};
        case 42:
            return first ? Point{ClampToInt(t * h), h} : Point{w, ClampToInt(SweepRatio(w, t))};
        case 43:
            return first ? Point{0, ClampToInt(t * w)}
                         : Point{w - ClampToInt(std::tan(kSweepHalfPi - a) * h), h};
        case 44:
            return first ? Point{w - ClampToInt(t * h), h} : Point{0, ClampToInt(SweepRatio(w, t))};
        case 45:
            return first ? Point{w, h - ClampToInt(t * w)} : Point{ClampToInt(SweepRatio(h, t)), 0};
        case 46:
            return first ? Point{ClampToInt(t * h), 0} : Point{w, h - ClampToInt(SweepRatio(w, t))};
        case 47:
            return first ? Point{w - ClampToInt(t * h), 0}
                         : Point{0, h - ClampToInt(SweepRatio(w, t))};
        default:  // 48
            return first ? Point{0, h - ClampToInt(t * w)}
                         : Point{w - ClampToInt(SweepRatio(h, t)), 0};
    }
}

void CFanSweepTransition::ApplyProgress(double p) {
    Progress = p;
    const double t = std::tan(p);
    // 41 tests for its corner after building the region, so its corner joins one
    // step later; the others test first.
    const bool cornerFirst = Index() != 41;
    // Example for 43 on a 200 x 100 area: the corner joins once the rounded t * 200 exceeds 100,
    // that is just past tan p = 0.5, near p = 0.46.
    if (cornerFirst && SweepPhase == 0 && PassedCorner(t)) {
        Sweep.AppendCorner(Corner());
        SweepPhase = 1;
    }
    Sweep.Move(MovingVertex(p, t));
    Region = Sweep.ToRegion();
    // For 41 the step that first passes the corner builds its region with the phase-0 vertex,
    // still on the right edge's line. The vertex moves to the second side from the next step on.
    if (!cornerFirst && SweepPhase == 0 && PassedCorner(t)) {
        Sweep.AppendCorner(Corner());
        SweepPhase = 1;
    }
}

}  // namespace glowmere
