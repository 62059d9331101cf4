// Region: sets of pixels as y-x bands. Every operation keeps the bands in one
// canonical form (bands split only where the spans change, touching bands with
// equal spans merged), so equal pixel sets compare equal and stay small.
#include "runtime/graphics/region.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace glowmere {

namespace {

struct Span {
    int left;
    int right;
};

int ClampCoord(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit));
}

// One band of a region: rectangles [begin, end) sharing top and bottom.
struct Band {
    const Rect* begin;
    const Rect* end;
    int Top() const { return begin->top; }
    int Bottom() const { return begin->bottom; }
};

const Rect* BandEnd(const Rect* p, const Rect* end) {
    const int top = p->top;
    while (p != end && p->top == top)
        ++p;
    return p;
}

// Appends bands to a rectangle list, merging a band into the one above it when
// they touch and hold the same spans.
class BandWriter {
  public:
    explicit BandWriter(std::vector<Rect>& out) : out_(out) {
        if (!out_.empty()) {
            lastBand_ = out_.size() - 1;
            while (lastBand_ > 0 && out_[lastBand_ - 1].top == out_.back().top)
                --lastBand_;
        }
    }

    void Add(int top, int bottom, const Span* spans, size_t count) {
        if (count == 0 || bottom <= top)
            return;
        if (lastBand_ != kNone && out_.back().bottom == top && out_.size() - lastBand_ == count) {
            bool same = true;
            for (size_t i = 0; i < count && same; ++i) {
                const Rect& r = out_[lastBand_ + i];
                same = r.left == spans[i].left && r.right == spans[i].right;
            }
            if (same) {
                for (size_t i = lastBand_; i < out_.size(); ++i)
                    out_[i].bottom = bottom;
                return;
            }
        }
        lastBand_ = out_.size();
        for (size_t i = 0; i < count; ++i)
            out_.push_back(Rect{spans[i].left, top, spans[i].right, bottom});
    }

    void AddBand(const Band& band) {
        spans_.clear();
        for (const Rect* r = band.begin; r != band.end; ++r)
            spans_.push_back({r->left, r->right});
        Add(band.Top(), band.Bottom(), spans_.data(), spans_.size());
    }

    // Copies whole bands that are already canonical among themselves; only the
    // first may merge with what was written before.
    void AddBands(const Rect* begin, const Rect* end) {
        if (begin == end)
            return;
        const Rect* firstEnd = BandEnd(begin, end);
        AddBand(Band{begin, firstEnd});
        if (firstEnd == end)
            return;
        out_.insert(out_.end(), firstEnd, end);
        lastBand_ = out_.size() - 1;
        while (lastBand_ > 0 && out_[lastBand_ - 1].top == out_.back().top)
            --lastBand_;
    }

  private:
    static constexpr size_t kNone = std::numeric_limits<size_t>::max();
    std::vector<Rect>& out_;
    size_t lastBand_ = kNone;
    std::vector<Span> spans_;
};

bool Inside(RegionOp op, bool inA, bool inB) {
    switch (op) {
        case RegionOp::And:
            return inA && inB;
        case RegionOp::Or:
            return inA || inB;
        case RegionOp::Xor:
            return inA != inB;
        case RegionOp::Diff:
            return inA && !inB;
        case RegionOp::Copy:
            return inA;
    }
    return false;
}

// Combines the spans of two bands (either may be empty). Spans within a band
// never touch, so every boundary toggles the inside state.
void CombineSpans(const Rect* a, const Rect* aEnd, const Rect* b, const Rect* bEnd, RegionOp op,
                  std::vector<Span>& out) {
    out.clear();
    constexpr int kNoEdge = std::numeric_limits<int>::max();
    bool inA = false, inB = false, in = false;
    int start = 0;
    for (;;) {
        const int xa = a == aEnd ? kNoEdge : (inA ? a->right : a->left);
        const int xb = b == bEnd ? kNoEdge : (inB ? b->right : b->left);
        const int x = std::min(xa, xb);
        if (x == kNoEdge)
            break;
        if (xa == x) {
            inA = !inA;
            if (!inA)
                ++a;
        }
        if (xb == x) {
            inB = !inB;
            if (!inB)
                ++b;
        }
        const bool now = Inside(op, inA, inB);
        if (now != in) {
            if (now)
                start = x;
            else
                out.push_back({start, x});
            in = now;
        }
    }
}

// The band merge: walks both band lists top to bottom, splitting at every band
// edge of either, and writes op of the two span sets for each piece.
void MergeBands(const Rect* a, const Rect* aEnd, const Rect* b, const Rect* bEnd, RegionOp op,
                BandWriter& writer) {
    std::vector<Span> spans;
    const Rect* aBandEnd = a == aEnd ? a : BandEnd(a, aEnd);
    const Rect* bBandEnd = b == bEnd ? b : BandEnd(b, bEnd);
    int y = std::numeric_limits<int>::min();
    while (a != aEnd || b != bEnd) {
        // Skip a gap where neither region has a band.
        int nextTop = std::numeric_limits<int>::max();
        if (a != aEnd)
            nextTop = std::min(nextTop, a->top);
        if (b != bEnd)
            nextTop = std::min(nextTop, b->top);
        y = std::max(y, nextTop);

        const bool aActive = a != aEnd && a->top <= y;
        const bool bActive = b != bEnd && b->top <= y;
        int bottom = std::numeric_limits<int>::max();
        if (a != aEnd)
            bottom = std::min(bottom, aActive ? a->bottom : a->top);
        if (b != bEnd)
            bottom = std::min(bottom, bActive ? b->bottom : b->top);

        CombineSpans(a, aActive ? aBandEnd : a, b, bActive ? bBandEnd : b, op, spans);
        writer.Add(y, bottom, spans.data(), spans.size());
        y = bottom;

        if (aActive && a->bottom == y) {
            a = aBandEnd;
            aBandEnd = a == aEnd ? a : BandEnd(a, aEnd);
        }
        if (bActive && b->bottom == y) {
            b = bBandEnd;
            bBandEnd = b == bEnd ? b : BandEnd(b, bEnd);
        }
    }
}

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
    return -FloorDiv(-a, b);
}

struct Edge {
    int64_t x0, y0, x1, y1;  // y0 < y1
    int top, bottom;         // rows whose centres the edge crosses: [top, bottom)
    int dir;
    // First column whose pixel centre lies at or right of the edge on row y.
    int64_t ColumnAt(int64_t y) const {
        // x at y + 0.5 is x0 + num / den; the column is ceil(x - 0.5).
        const int64_t den = 2 * (y1 - y0);
        const int64_t num = (2 * (y - y0) + 1) * (x1 - x0);
        return x0 + CeilDiv(2 * num - den, 2 * den);
    }
};

}  // namespace

Region Region::FromRect(int left, int top, int right, int bottom) {
    Region r;
    const Rect c{ClampCoord(left), ClampCoord(top), ClampCoord(right), ClampCoord(bottom)};
    if (!c.IsEmpty())
        r.rects_.push_back(c);
    return r;
}

Region Region::FromPolygon(std::span<const Point> vertices) {
    Region result;
    if (vertices.size() < 3)
        return result;

    std::vector<Edge> edges;
    edges.reserve(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Point& p = vertices[i];
        const Point& q = vertices[(i + 1) % vertices.size()];
        int64_t x0 = ClampCoord(p.x), y0 = ClampCoord(p.y);
        int64_t x1 = ClampCoord(q.x), y1 = ClampCoord(q.y);
        if (y0 == y1)
            continue;
        int dir = 1;
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            dir = -1;
        }
        edges.push_back(Edge{x0, y0, x1, y1, static_cast<int>(y0), static_cast<int>(y1), dir});
    }
    if (edges.empty())
        return result;
    std::sort(edges.begin(), edges.end(),
              [](const Edge& a, const Edge& b) { return a.top < b.top; });

    int firstRow = edges.front().top;
    int lastRow = firstRow;  // exclusive
    for (const Edge& e : edges)
        lastRow = std::max(lastRow, e.bottom);
    firstRow = std::max(firstRow, -kRegionScanLimit);
    lastRow = std::min(lastRow, kRegionScanLimit);

    struct Crossing {
        int64_t x;
        int dir;
    };
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    std::vector<Span> spans;
    BandWriter writer(result.rects_);
    size_t next = 0;
    for (int y = firstRow; y < lastRow; ++y) {
        while (next < edges.size() && edges[next].top <= y)
            active.push_back(&edges[next++]);
        std::erase_if(active, [y](const Edge* e) { return e->bottom <= y; });

        crossings.clear();
        for (const Edge* e : active)
            crossings.push_back({e->ColumnAt(y), e->dir});
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& a, const Crossing& b) { return a.x < b.x; });

        spans.clear();
        int winding = 0;
        int64_t start = 0;
        for (size_t i = 0; i < crossings.size();) {
            const int64_t x = crossings[i].x;
            const bool wasInside = winding != 0;
            for (; i < crossings.size() && crossings[i].x == x; ++i)
                winding += crossings[i].dir;
            const bool inside = winding != 0;
            if (inside == wasInside)
                continue;
            if (inside) {
                start = x;
            } else {
                const int64_t l = std::max<int64_t>(start, -kRegionScanLimit);
                const int64_t r = std::min<int64_t>(x, kRegionScanLimit);
                if (l < r)
                    spans.push_back({static_cast<int>(l), static_cast<int>(r)});
            }
        }
        writer.Add(y, y + 1, spans.data(), spans.size());
    }
    return result;
}

void Region::Combine(const Region& a, const Region& b, RegionOp op) {
    if (op == RegionOp::Copy) {
        if (this != &a)
            rects_ = a.rects_;
        return;
    }
    if (a.IsEmpty() || b.IsEmpty()) {
        const bool keepA = !a.IsEmpty() && op != RegionOp::And;
        const bool keepB = !b.IsEmpty() && (op == RegionOp::Or || op == RegionOp::Xor);
        if (keepA) {
            if (this != &a)
                rects_ = a.rects_;
        } else if (keepB) {
            if (this != &b)
                rects_ = b.rects_;
        } else {
            rects_.clear();
        }
        return;
    }

    const Rect* aBegin = a.rects_.data();
    const Rect* aEnd = aBegin + a.rects_.size();
    const Rect* bBegin = b.rects_.data();
    const Rect* bEnd = bBegin + b.rects_.size();
    const int bTop = bBegin->top;
    const int bBottom = (bEnd - 1)->bottom;

    std::vector<Rect> out;
    out.reserve(a.rects_.size() + b.rects_.size());
    BandWriter writer(out);
    if (op == RegionOp::And) {
        // Only the rows both regions reach matter.
        const int aTop = aBegin->top, aBottom = (aEnd - 1)->bottom;
        if (aBottom > bTop && bBottom > aTop) {
            const Rect* aFrom = std::partition_point(
                aBegin, aEnd, [bTop](const Rect& r) { return r.bottom <= bTop; });
            const Rect* aTo = std::partition_point(
                aFrom, aEnd, [bBottom](const Rect& r) { return r.top < bBottom; });
            const Rect* bFrom = std::partition_point(
                bBegin, bEnd, [aTop](const Rect& r) { return r.bottom <= aTop; });
            const Rect* bTo = std::partition_point(
                bFrom, bEnd, [aBottom](const Rect& r) { return r.top < aBottom; });
            MergeBands(aFrom, aTo, bFrom, bTo, op, writer);
        }
    } else {
        // Bands of a above or below all of b come through unchanged; only the
        // middle is merged. Adding a small rectangle to a large region thus costs
        // a copy, not a merge of everything.
        const Rect* mid =
            std::partition_point(aBegin, aEnd, [bTop](const Rect& r) { return r.bottom <= bTop; });
        const Rect* tail =
            std::partition_point(mid, aEnd, [bBottom](const Rect& r) { return r.top < bBottom; });
        writer.AddBands(aBegin, mid);
        MergeBands(mid, tail, bBegin, bEnd, op, writer);
        writer.AddBands(tail, aEnd);
    }
    rects_.swap(out);
}

void Region::Offset(int dx, int dy) {
    if (rects_.empty() || (dx == 0 && dy == 0))
        return;
    const Rect b = Bounds();
    const auto fits = [](int64_t v) { return v >= -kCoordLimit && v <= kCoordLimit; };
    if (fits(int64_t{b.left} + dx) && fits(int64_t{b.right} + dx) && fits(int64_t{b.top} + dy) &&
        fits(int64_t{b.bottom} + dy)) {
        for (Rect& r : rects_) {
            r.left += dx;
            r.right += dx;
            r.top += dy;
            r.bottom += dy;
        }
        return;
    }
    // Some edges reach the limit: clamping may flatten or join rectangles, so the
    // region is rebuilt from the clamped pieces.
    Region rebuilt;
    for (const Rect& r : rects_) {
        rebuilt.Union(FromRect(ClampCoord(int64_t{r.left} + dx), ClampCoord(int64_t{r.top} + dy),
                               ClampCoord(int64_t{r.right} + dx),
                               ClampCoord(int64_t{r.bottom} + dy)));
    }
    rects_.swap(rebuilt.rects_);
}

Rect Region::Bounds() const {
    if (rects_.empty())
        return Rect{};
    Rect b{rects_.front().left, rects_.front().top, rects_.front().right, rects_.back().bottom};
    for (const Rect& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.right = std::max(b.right, r.right);
    }
    return b;
}

bool Region::Contains(int x, int y) const {
    // The last band starting at or above y, then the last span starting at or
    // left of x within it.
    auto it = std::partition_point(rects_.begin(), rects_.end(),
                                   [y](const Rect& r) { return r.top <= y; });
    if (it == rects_.begin())
        return false;
    const int top = std::prev(it)->top;
    if (std::prev(it)->bottom <= y)
        return false;
    auto bandBegin =
        std::partition_point(rects_.begin(), it, [top](const Rect& r) { return r.top < top; });
    auto span = std::partition_point(bandBegin, it, [x](const Rect& r) { return r.left <= x; });
    return span != bandBegin && x < std::prev(span)->right;
}

}  // namespace glowmere
