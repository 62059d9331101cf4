// Region: a set of pixels kept as sorted, non-overlapping rectangle bands: the
// shapes the transitions and text effects clip their drawing to.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "runtime/graphics/geometry.h"

namespace glowmere {

enum class RegionOp { And, Or, Xor, Diff, Copy };

// Polygons are scan-converted only inside +-kRegionScanLimit in both directions:
// nothing the show draws lies that far out, and the sweeps' far vertices would
// otherwise make the scan run over millions of rows.
constexpr int kRegionScanLimit = 1 << 15;

class Region {
  public:
    // The empty region.
    Region() = default;
    // Rectangle (left, top, right, bottom), right and bottom excluded. An empty or
    // reversed rectangle gives the empty region. Edges are clamped to
    // +-kCoordLimit, so offsets never overflow.
    static Region FromRect(int left, int top, int right, int bottom);
    static Region FromRect(const Rect& r) { return FromRect(r.left, r.top, r.right, r.bottom); }
    // Polygon filled with the winding (non-zero) rule, vertices in order, closed
    // implicitly. A pixel (x, y) is inside when its centre (x + 0.5, y + 0.5) is.
    // Vertices are clamped to +-kCoordLimit first, so huge values are safe; the
    // result is limited to +-kRegionScanLimit. Fewer than three vertices give the
    // empty region.
    static Region FromPolygon(std::span<const Point> vertices);

    // this = a op b. `this` may be a or b.
    void Combine(const Region& a, const Region& b, RegionOp op);
    // Shorthand: this = this op other.
    void Combine(const Region& other, RegionOp op) { Combine(*this, other, op); }
    void Union(const Region& other) { Combine(*this, other, RegionOp::Or); }
    void UnionRect(const Rect& r) { Union(FromRect(r)); }

    // Moves every rectangle; edges are clamped to +-kCoordLimit.
    void Offset(int dx, int dy);
    void Clear() { rects_.clear(); }

    bool IsEmpty() const { return rects_.empty(); }
    // Smallest rectangle holding every pixel; empty rectangle for an empty region.
    Rect Bounds() const;
    bool Contains(int x, int y) const;
    // The rectangles in band order: sorted by top, then left; rectangles of one band
    // share top and bottom and do not touch or overlap.
    const std::vector<Rect>& Rects() const { return rects_; }
    size_t RectCount() const { return rects_.size(); }

    friend bool operator==(const Region& a, const Region& b) { return a.rects_ == b.rects_; }

  private:
    std::vector<Rect> rects_;
};

}  // namespace glowmere
