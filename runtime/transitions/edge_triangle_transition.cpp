/*
 * Builds the region from four triangles, one on each edge, whose tips move along the centre lines
 * as p goes from 0 to 0.5. In 51 the tips start on the edges and move inward, and the union of the
 * triangles inside the area is the target. In 52 the tips start at the centre and move back to the
 * edges, and xor-ing them with the full area leaves the X between them.
 */
#include "runtime/transitions/edge_triangle_transition.h"

namespace glowmere {

void CEdgeTriangleTransition::ApplyProgress(double p) {
    Progress = p;
    const int w = W();
    const int h = H();
    glowmere::Region r = FullArea();
    if (Index() == 51) {
        const glowmere::Region left =
            Triangle(Point{0, 0}, Point{0, h}, Point{ClampToInt(w * p), h / 2});
        const glowmere::Region right =
            Triangle(Point{w, 0}, Point{w, h}, Point{ClampToInt(w - w * p), h / 2});
        const glowmere::Region top =
            Triangle(Point{0, 0}, Point{w, 0}, Point{w / 2, ClampToInt(h * p)});
        const glowmere::Region bottom =
            Triangle(Point{0, h}, Point{w, h}, Point{w / 2, ClampToInt(h - h * p)});
        r.Combine(left, RegionOp::And);
        r.Combine(right, RegionOp::Or);
        r.Combine(top, RegionOp::Or);
        r.Combine(bottom, RegionOp::Or);
    } else {
        const glowmere::Region shapes[4] = {
            Triangle(Point{0, 0}, Point{0, h}, Point{ClampToInt(w / 2 - w * p), h / 2}),
            Triangle(Point{w, 0}, Point{w, h}, Point{ClampToInt(w * p + w / 2), h / 2}),
            Triangle(Point{0, 0}, Point{w, 0}, Point{w / 2, ClampToInt(h / 2 - h * p)}),
            Triangle(Point{0, h}, Point{w, h}, Point{w / 2, ClampToInt(h * p + h / 2)}),
        };
        // For p from 0 to 0.5 each triangle stays in its own quarter between the diagonals, so the
        // triangles never overlap and each Xor removes exactly its triangle.
        for (const glowmere::Region& shape : shapes)
            r.Combine(shape, RegionOp::Xor);
    }
    Region = std::move(r);
}

}  // namespace glowmere
