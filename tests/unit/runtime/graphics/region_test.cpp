// Regions: rectangles, winding-rule polygons, the combine modes, offsets and
// far-out coordinates, each checked against a plain per-pixel model.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "runtime/base/crt_random.h"
#include "runtime/graphics/region.h"

namespace glowmere {
namespace {

// The canonical form: bands sorted, spans sorted and apart, touching bands with
// equal spans merged.
void ExpectCanonical(const Region& r) {
    const auto& rects = r.Rects();
    for (size_t i = 0; i < rects.size(); ++i) {
        ASSERT_FALSE(rects[i].IsEmpty()) << i;
        if (i == 0)
            continue;
        const Rect& p = rects[i - 1];
        const Rect& c = rects[i];
        if (p.top == c.top) {
            ASSERT_EQ(p.bottom, c.bottom) << i;
            ASSERT_LT(p.right, c.left) << i;  // apart, not touching
        } else {
            ASSERT_LE(p.bottom, c.top) << i;
        }
    }
    // Neighbouring bands that touch must differ in their spans.
    size_t b = 0;
    std::vector<std::pair<size_t, size_t>> bands;
    while (b < rects.size()) {
        size_t e = b;
        while (e < rects.size() && rects[e].top == rects[b].top)
            ++e;
        bands.push_back({b, e});
        b = e;
    }
    for (size_t i = 1; i < bands.size(); ++i) {
        const auto [pb, pe] = bands[i - 1];
        const auto [cb, ce] = bands[i];
        if (rects[pb].bottom != rects[cb].top || pe - pb != ce - cb)
            continue;
        bool same = true;
        for (size_t k = 0; k < pe - pb; ++k)
            same = same && rects[pb + k].left == rects[cb + k].left &&
                   rects[pb + k].right == rects[cb + k].right;
        ASSERT_FALSE(same) << "bands " << i - 1 << " and " << i << " should be one";
    }
}

using Mask = std::function<bool(int, int)>;

// Compares Contains and the rectangle list with a pixel predicate over a box.
void ExpectPixels(const Region& r, const Rect& box, const Mask& inside) {
    ExpectCanonical(r);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            bool inRects = false;
            for (const Rect& rc : r.Rects())
                inRects = inRects || rc.Contains(x, y);
            ASSERT_EQ(inRects, inside(x, y)) << "rects at " << x << "," << y;
            ASSERT_EQ(r.Contains(x, y), inside(x, y)) << "Contains at " << x << "," << y;
        }
}

TEST(Region, RectanglesExcludeRightAndBottom) {
    const Region r = Region::FromRect(2, 3, 5, 7);
    ExpectPixels(r, {0, 0, 10, 10},
                 [](int x, int y) { return x >= 2 && x < 5 && y >= 3 && y < 7; });
    EXPECT_EQ(r.Bounds(), (Rect{2, 3, 5, 7}));
    EXPECT_TRUE(Region::FromRect(5, 3, 5, 7).IsEmpty());
    EXPECT_TRUE(Region::FromRect(5, 7, 2, 3).IsEmpty());
    EXPECT_TRUE(Region().IsEmpty());
    EXPECT_EQ(Region().Bounds(), Rect{});
    EXPECT_FALSE(Region().Contains(0, 0));
}

// A pentagram drawn in one stroke: with the winding rule the inner pentagon is
// covered twice and so inside; even-odd would leave it empty.
TEST(Region, PolygonUsesTheWindingRule) {
    const std::vector<Point> star{{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    const Region r = Region::FromPolygon(star);
    EXPECT_TRUE(r.Contains(50, 50));   // centre of the inner pentagon
    EXPECT_TRUE(r.Contains(50, 10));   // top point
    EXPECT_FALSE(r.Contains(50, 85));  // between the two lower points
    EXPECT_FALSE(r.Contains(5, 80));
    // Same pixels as the reference winding number at every pixel centre.
    const auto winding = [&](double px, double py) {
        int w = 0;
        for (size_t i = 0; i < star.size(); ++i) {
            const Point a = star[i], b = star[(i + 1) % star.size()];
            if (a.y <= py && b.y > py) {
                const double x = a.x + (py - a.y) * (b.x - a.x) / double(b.y - a.y);
                if (x <= px)
                    ++w;
            } else if (b.y <= py && a.y > py) {
                const double x = a.x + (py - a.y) * (b.x - a.x) / double(b.y - a.y);
                if (x <= px)
                    --w;
            }
        }
        return w;
    };
    ExpectPixels(r, {-2, -2, 102, 95},
                 [&](int x, int y) { return winding(x + 0.5, y + 0.5) != 0; });
}

TEST(Region, PolygonPixelCentresDecide) {
    struct Case {
        const char* name;
        std::vector<Point> pts;
        Mask inside;
    };
    const std::vector<Case> cases{
        // An axis-aligned square covers exactly its half-open rectangle, whichever
        // way round it is given.
        {"square cw",
         {{1, 1}, {4, 1}, {4, 3}, {1, 3}},
         [](int x, int y) { return x >= 1 && x < 4 && y >= 1 && y < 3; }},
        {"square ccw",
         {{1, 1}, {1, 3}, {4, 3}, {4, 1}},
         [](int x, int y) { return x >= 1 && x < 4 && y >= 1 && y < 3; }},
        // Right triangle: a centre on the left edge is inside, one on the right
        // (diagonal) edge is not.
        {"triangle",
         {{0, 0}, {0, 8}, {8, 8}},
         [](int x, int y) { return x >= 0 && x < y && y < 8; }},
        {"degenerate line", {{0, 0}, {5, 5}, {0, 0}}, [](int, int) { return false; }},
        {"two points", {{0, 0}, {5, 5}}, [](int, int) { return false; }},
        // Two overlapping squares in the same direction: winding 2 is inside.
        {"self overlap",
         {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2}},
         [](int x, int y) {
             return (x >= 0 && x < 4 && y >= 0 && y < 4) || (x >= 2 && x < 6 && y >= 2 && y < 6);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPixels(Region::FromPolygon(c.pts), {-2, -2, 10, 10}, c.inside);
    }
}

// Random rectangle soups combined every way, against per-pixel booleans.
TEST(Region, CombineModesMatchPixelLogic) {
    CrtRandom rnd(7);
    constexpr int kSize = 24;
    const auto soup = [&](int n) {
        Region r;
        for (int i = 0; i < n; ++i) {
            const int x = rnd.Next() % kSize, y = rnd.Next() % kSize;
            r.UnionRect(Rect::FromXYWH(x, y, 1 + rnd.Next() % 8, 1 + rnd.Next() % 8));
        }
        return r;
    };
    const std::vector<std::pair<RegionOp, std::function<bool(bool, bool)>>> ops{
        {RegionOp::And, [](bool a, bool b) { return a && b; }},
        {RegionOp::Or, [](bool a, bool b) { return a || b; }},
        {RegionOp::Xor, [](bool a, bool b) { return a != b; }},
        {RegionOp::Diff, [](bool a, bool b) { return a && !b; }},
        {RegionOp::Copy, [](bool a, bool) { return a; }},
    };
    for (int round = 0; round < 30; ++round) {
        const Region a = soup(round % 6);  // includes empty regions
        const Region b = soup(round % 5 + (round > 20 ? 6 : 0));
        for (const auto& entry : ops) {
            const RegionOp op = entry.first;
            const auto& fn = entry.second;
            SCOPED_TRACE(::testing::Message() << "round " << round << " op " << int(op));
            Region r;
            r.Combine(a, b, op);
            ExpectPixels(r, {-1, -1, kSize + 9, kSize + 9},
                         [&](int x, int y) { return fn(a.Contains(x, y), b.Contains(x, y)); });
            // In place, with this as either operand.
            Region left = a;
            left.Combine(left, b, op);
            EXPECT_EQ(left, r);
            if (op != RegionOp::Copy) {
                Region right = b;
                right.Combine(a, right, op);
                EXPECT_EQ(right, r);
            }
        }
    }
}

TEST(Region, EqualPixelSetsHaveEqualRectangles) {
    // The same L shape built in different orders.
    Region a = Region::FromRect(0, 0, 10, 5);
    a.UnionRect({0, 5, 5, 10});
    Region b = Region::FromRect(0, 0, 5, 10);
    b.UnionRect({5, 0, 10, 5});
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.RectCount(), 2u);
    // Xor of a region with itself is empty; Diff of a cover is empty.
    Region c = a;
    c.Combine(a, RegionOp::Xor);
    EXPECT_TRUE(c.IsEmpty());
    Region d = a;
    d.Combine(Region::FromRect(-5, -5, 20, 20), RegionOp::Diff);
    EXPECT_TRUE(d.IsEmpty());
}

TEST(Region, OffsetMovesEveryPixel) {
    Region r = Region::FromPolygon(std::vector<Point>{{0, 0}, {9, 0}, {0, 9}});
    const Region before = r;
    r.Offset(-3, 4);
    ExpectPixels(r, {-6, -2, 10, 16}, [&](int x, int y) { return before.Contains(x + 3, y - 4); });
    r.Offset(3, -4);
    EXPECT_EQ(r, before);
}

TEST(Region, FarCoordinatesAreClamped) {
    // Offsets toward the limit clamp instead of overflowing.
    Region r = Region::FromRect(0, 0, 2147483647, 10);
    EXPECT_EQ(r.Bounds(), (Rect{0, 0, kCoordLimit, 10}));
    r.Offset(2147483647, 0);
    EXPECT_TRUE(r.IsEmpty() || r.Bounds().right <= kCoordLimit);
    Region s = Region::FromRect(-10, -10, 10, 10);
    s.Offset(-2000000000, 0);
    EXPECT_TRUE(s.IsEmpty());
    s = Region::FromRect(kCoordLimit - 5, 0, kCoordLimit, 1);
    s.Offset(3, 0);
    EXPECT_EQ(s.Bounds(), (Rect{kCoordLimit - 2, 0, kCoordLimit, 1}));
}

// How long such a polygon takes: graphics_region_bench, FarVertexPolygon.
TEST(Region, HugePolygonVerticesBehaveLikeClampedOnes) {
    struct Case {
        const char* name;
        double far;
    };
    for (const Case c : {Case{"1e9", 1e9}, Case{"1e300", 1e300}, Case{"-1e300", -1e300}}) {
        SCOPED_TRACE(c.name);
        const Point farPt{ClampToInt(c.far), ClampToInt(c.far)};
        const Region huge = Region::FromPolygon(std::vector<Point>{{100, 50}, {200, 50}, farPt});
        const int lim = c.far > 0 ? kCoordLimit : -kCoordLimit;
        const Region clamped =
            Region::FromPolygon(std::vector<Point>{{100, 50}, {200, 50}, {lim, lim}});
        EXPECT_EQ(huge, clamped);
        ExpectCanonical(huge);
        // The wedge reaches as far as the scan goes and no further.
        const Rect b = huge.Bounds();
        EXPECT_GE(b.left, -kRegionScanLimit);
        EXPECT_LE(b.right, kRegionScanLimit);
        EXPECT_LE(b.bottom, kRegionScanLimit);
        EXPECT_TRUE(huge.Contains(150, c.far > 0 ? 60 : 40));
    }
    // An int vertex near the edge of int range also works.
    const Region edge = Region::FromPolygon(
        std::vector<Point>{{0, 0}, {2147483647, 0}, {2147483647, 2147483647}, {0, 10}});
    EXPECT_TRUE(edge.Contains(100, 5));
    // Far away entirely: nothing within the scanned box.
    EXPECT_TRUE(Region::FromPolygon(std::vector<Point>{{0, 5000000}, {10, 5000000}, {0, 5000010}})
                    .IsEmpty());
}

TEST(Region, SpiralOfCellsAddedOneByOneStaysCompact) {
    // 41 x 41 cells over 1920 x 1080 added one at a time, as the spiral does.
    const int cw = 1920 / 41 + 1, ch = 1080 / 41 + 1;
    Region r;
    for (int col = 0; col < 41; ++col)
        for (int row = 0; row < 41; ++row)
            r.UnionRect(Rect::FromXYWH(col * cw, row * ch, cw, ch));
    EXPECT_EQ(r, Region::FromRect(0, 0, 41 * cw, 41 * ch));
    EXPECT_EQ(r.RectCount(), 1u);
}

}  // namespace
}  // namespace glowmere
