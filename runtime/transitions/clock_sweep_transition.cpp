#include "runtime/transitions/clock_sweep_transition.h"

namespace glowmere {

void CClockSweepTransition::Prepare() {
    const int w = W();
    const int h = H();
    Sweep.Start(Point{w / 2, h / 2}, Point{w, h / 2});
    SweepPhase = 0;
}

void CClockSweepTransition::ApplyProgress(double p) {
    Progress = p;
    const int w = W();
    const int h = H();
    // A huge meeting point near a quarter turn is clamped, which keeps the
    // radius's direction on the screen.
    const CentreRadius edge(w, h, std::tan(p));

    // Each phase's test holds only while the radius is in the last part of its
    // quarter turn (the tangent changes sign at every quarter). A step that came
    // late, or a short transition's large steps, can jump past that part; a phase
    // whose quarter turn the angle has left is therefore over too, so the sweep
    // never runs backwards. With steps small enough to meet every test this moves
    // on exactly as the tests alone would, one phase per step.
    const auto passed = [&](int phase) {
        if (p >= kSweepHalfPi * (phase + 1))
            return true;
        switch (phase) {
            case 0:
                return edge.onRight > h;
            case 1:
                return edge.onBottom < 0;
            case 2:
                return edge.onLeft < 0;
            default:
                return edge.onTopExact > w;
        }
    };
    static constexpr Point kCorners[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};  // in units of W, H
    while (SweepPhase < 4 && passed(SweepPhase)) {
        const Point corner = kCorners[SweepPhase];
        Sweep.AppendCorner(Point{corner.x * w, corner.y * h});
        ++SweepPhase;
    }

    switch (SweepPhase) {
        case 1:
            Sweep.Move(Point{edge.onBottom, h});
            break;
        case 2:
            Sweep.Move(Point{0, edge.onLeft});
            break;
        case 3:
            Sweep.Move(Point{edge.onTop, 0});
            break;
        default:  // 0 and 4: on the right edge
            Sweep.Move(Point{w, edge.onRight});
            break;
    }
    Region = Sweep.ToRegion();
}

}  // namespace glowmere
