// The stretched copy against a per-pixel model, at bitmap and clip edges, plus
// fill, set-pixel and the bitmap's draw wrappers.
#include <gtest/gtest.h>

#include "tests/unit/runtime/graphics/dib_fixtures.h"

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/region.h"

namespace glowmere {
namespace {

// Every target starts filled with this value, so any pixel a draw wrongly writes stands out.
constexpr uint32_t kUntouched = 0xFF123456u;

// Every pixel distinct, so a wrong source pixel shows.
CDisplayDib Pattern(int w, int h) {
    // Each pixel holds x in the low bits and y shifted left by 12, with full alpha. Every position
    // in these small bitmaps therefore has its own value.
    CDisplayDib d;
    EXPECT_TRUE(d.Create(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d.SetPixel(x, y, 0xFF000000u | (y << 12) | x);
    return d;
}

using testing::Filled;

// The rule written out with doubles: destination pixel x takes source column
// sx + floor((x - dx + 0.5) * sw / dw).
uint32_t Expected(const CDisplayDib& before, const CDisplayDib& src, const Region* clip, int x,
                  int y, Rect d, Rect s) {
    // The model reads from the copy taken before the draw. A pixel the draw may not touch must
    // keep exactly that value.
    const uint32_t old = before.GetPixel(x, y);
    if (!d.Contains(x, y) || (clip && !clip->Contains(x, y)))
        return old;
    // Sampling happens at the pixel centre. For "enlarge x2" (dest width 10, source width 5), x =
    // 3 gives floor(3.5 * 5 / 10) = 1.
    const int mx =
        s.left + static_cast<int>(std::floor((x - d.left + 0.5) * s.Width() / d.Width()));
    const int my =
        s.top + static_cast<int>(std::floor((y - d.top + 0.5) * s.Height() / d.Height()));
    // A sample that falls outside the source bitmap leaves the target pixel as it was. It is not
    // clamped to the nearest edge.
    if (mx < 0 || my < 0 || mx >= src.GetWidth() || my >= src.GetHeight())
        return old;
    return src.GetPixel(mx, my);
}

// An empty optional means no clip. An engaged optional holding an empty Region is a separate case.
struct CopyCase {
    const char* name;
    int targetW, targetH;
    int srcW, srcH;
    Rect dst, src;
    std::optional<Region> clip;
};

TEST(DrawContext, StretchCopyMatchesTheModel) {
    const Region diamond =
        Region::FromPolygon(std::vector<Point>{{10, 0}, {20, 10}, {10, 20}, {0, 10}});
    // The clip is a 24 x 24 square minus a 4 x 4 square and a one-column strip at x = 12 that runs
    // past the bottom.
    Region holes = Region::FromRect(0, 0, 24, 24);
    holes.Combine(Region::FromRect(5, 5, 9, 9), RegionOp::Diff);
    holes.Combine(Region::FromRect(12, 2, 13, 30), RegionOp::Diff);

    // Rects are left, top, right, bottom, with right and bottom exclusive. The cases cover equal
    // size, enlarging, squeezing, source and destination rects lying partly or wholly outside
    // their bitmaps, and clips.
    const std::vector<CopyCase> cases{
        {"1:1 copy", 16, 12, 16, 12, {0, 0, 16, 12}, {0, 0, 16, 12}, {}},
        {"1:1 part to offset", 16, 12, 10, 10, {3, 2, 9, 8}, {4, 4, 10, 10}, {}},
        {"enlarge x2", 20, 20, 5, 5, {0, 0, 10, 10}, {0, 0, 5, 5}, {}},
        {"enlarge 3/2 uneven", 20, 20, 7, 5, {1, 1, 11, 9}, {0, 0, 7, 5}, {}},
        {"squeeze", 10, 10, 31, 17, {0, 0, 7, 5}, {0, 0, 31, 17}, {}},
        {"stretch one axis squeeze other", 20, 20, 8, 20, {2, 2, 18, 9}, {0, 0, 8, 20}, {}},
        {"source left/top outside", 16, 16, 8, 8, {0, 0, 12, 12}, {-4, -3, 8, 9}, {}},
        {"source right/bottom outside", 16, 16, 8, 8, {0, 0, 12, 12}, {2, 3, 14, 15}, {}},
        {"source all outside", 16, 16, 8, 8, {0, 0, 12, 12}, {9, 0, 20, 5}, {}},
        {"stretched source outside", 16, 16, 8, 8, {0, 0, 16, 16}, {-4, 4, 4, 12}, {}},
        {"dest negative origin", 12, 12, 10, 10, {-5, -7, 5, 3}, {0, 0, 10, 10}, {}},
        {"dest past right/bottom", 12, 12, 10, 10, {6, 8, 16, 18}, {0, 0, 10, 10}, {}},
        {"dest negative stretched", 12, 12, 6, 6, {-9, -3, 9, 15}, {0, 0, 6, 6}, {}},
        {"both outside everywhere", 12, 12, 6, 6, {-4, -4, 16, 16}, {-2, -2, 8, 8}, {}},
        {"clip diamond 1:1", 24, 24, 24, 24, {0, 0, 24, 24}, {0, 0, 24, 24}, diamond},
        {"clip diamond stretched", 24, 24, 5, 7, {-2, 1, 22, 23}, {0, 0, 5, 7}, diamond},
        {"clip with holes squeezed", 24, 24, 40, 40, {0, 0, 24, 24}, {-3, 0, 40, 40}, holes},
        {"clip outside target",
         10,
         10,
         10,
         10,
         {0, 0, 10, 10},
         {0, 0, 10, 10},
         Region::FromRect(-5, 5, 30, 30)},
        {"empty clip", 10, 10, 10, 10, {0, 0, 10, 10}, {0, 0, 10, 10}, Region()},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CDisplayDib src = Pattern(c.srcW, c.srcH);
        CDisplayDib target = Filled(c.targetW, c.targetH, kUntouched);
        // The snapshot is taken before drawing, so the model compares against the original pixels.
        const CDisplayDib before = target;
        DrawContext dc(target);
        if (c.clip)
            dc.SetClip(*c.clip);
        // The call reports success even when nothing visible changes, as with "source all
        // outside".
        EXPECT_TRUE(dc.StretchCopy(c.dst, src, c.src));
        // Every target pixel is checked, not only those in the destination rect. ASSERT ends the
        // test at the first mismatch instead of flooding the output.
        for (int y = 0; y < c.targetH; ++y)
            for (int x = 0; x < c.targetW; ++x)
                ASSERT_EQ(target.GetPixel(x, y),
                          Expected(before, src, c.clip ? &*c.clip : nullptr, x, y, c.dst, c.src))
                    << "at " << x << "," << y;
    }
}

// A width or height of zero or less on either side, an empty source or an empty target makes the
// call return false and change no pixel.
TEST(DrawContext, NonPositiveSizesOrEmptyBitmapsDrawNothing) {
    const CDisplayDib src = Pattern(8, 8);
    const CDisplayDib empty;
    CDisplayDib target = Filled(8, 8, kUntouched);
    const CDisplayDib before = target;
    DrawContext dc(target);
    EXPECT_FALSE(dc.StretchCopy(0, 0, 0, 8, src, 0, 0, 8, 8));
    EXPECT_FALSE(dc.StretchCopy(0, 0, 8, -1, src, 0, 0, 8, 8));
    EXPECT_FALSE(dc.StretchCopy(0, 0, 8, 8, src, 0, 0, -8, 8));
    EXPECT_FALSE(dc.StretchCopy(0, 0, 8, 8, src, 0, 0, 8, 0));
    EXPECT_FALSE(dc.StretchCopy(0, 0, 8, 8, empty, 0, 0, 8, 8));
    EXPECT_FALSE(empty.Draw(dc, 0, 0));
    CDisplayDib noTarget;
    DrawContext nowhere(noTarget);
    EXPECT_FALSE(nowhere.StretchCopy(0, 0, 8, 8, src, 0, 0, 8, 8));
    // GetLine gives row 0's pixels directly, and they must still match the snapshot.
    EXPECT_EQ(target.GetLine(0)[0], before.GetLine(0)[0]);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(target.GetPixel(x, y), kUntouched);
}

// The return values are ignored here. These calls only have to stay within both bitmaps and avoid
// integer overflow.
TEST(DrawContext, ExtremeRectanglesStayInBounds) {
    const CDisplayDib src = Pattern(9, 7);
    CDisplayDib target = Filled(11, 13, kUntouched);
    DrawContext dc(target);
    // Huge sizes and far origins: nothing may be read or written out of bounds
    // (the sanitizer build watches), and the arithmetic must not overflow.
    const int big = 2147483647, small = -2147483647 - 1;
    // A left edge of INT_MIN plus a width of INT_MAX ends at -1, so the destination lies wholly
    // left of the target.
    dc.StretchCopy(small, small, big, big, src, 0, 0, 9, 7);
    dc.StretchCopy(0, 0, big, big, src, small, small, big, big);
    dc.StretchCopy(0, 0, 11, 13, src, big - 5, big - 5, 5, 5);
    dc.StretchCopy(big - 1, big - 1, big, big, src, 0, 0, 9, 7);
    dc.StretchCopy(0, 0, 1, 1, src, 0, 0, big, big);
    // The bitmap's own calls with far positions and spans wider than int.
    EXPECT_TRUE(src.Draw(dc, big - 3, small));
    EXPECT_FALSE(src.DrawPart(dc, {0, 0}, Rect{small, 0, big, 5}));
    const Rect everything{small, small, big, big};
    EXPECT_FALSE(src.DrawEx(dc, nullptr, &everything));
    // Factors of 1e300 and -1e300 must not overflow when the scaled size is converted back to int.
    src.StretchDrawByFactor(dc, big, big, 1e300);
    src.StretchDrawByFactor(dc, 0, 0, -1e300);
    src.StretchDraw(dc, big, small, big, big);
    // A 1 x 1 destination from a huge source takes the source's middle.
    EXPECT_EQ(target.GetPixel(0, 0), kUntouched);  // (big/2, big/2) is outside src
    // With the 9 x 7 source, the centre sample is floor(0.5 * 9 / 1) = 4, floor(0.5 * 7 / 1) = 3,
    // which is pixel (4, 3).
    EXPECT_TRUE(dc.StretchCopy(0, 0, 1, 1, src, 0, 0, 9, 7));
    EXPECT_EQ(target.GetPixel(0, 0), src.GetPixel(4, 3));
}

// Source and destination overlap, shifted 2 pixels right. The result must match the old pixels, so
// the copy cannot read pixels it has already overwritten.
TEST(DrawContext, CopyIntoItselfReadsTheOldPixels) {
    CDisplayDib dib = Pattern(10, 10);
    const CDisplayDib before = dib;
    DrawContext dc(dib);
    EXPECT_TRUE(dc.StretchCopy(2, 0, 8, 10, dib, 0, 0, 8, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 2; x < 10; ++x)
            ASSERT_EQ(dib.GetPixel(x, y), before.GetPixel(x - 2, y));
}

TEST(DrawContext, FillRectAndSetPixelHonourTargetAndClip) {
    CDisplayDib target = Filled(10, 10, kUntouched);
    DrawContext dc(target);
    // The rect is cut to the target, so x 0 to 3 and y 0 to 1 are filled, and x = 4 and y = 2 are
    // not.
    dc.FillRect({-3, -3, 4, 2}, RGB(255, 0, 0));
    // RGB(255, 0, 0) lands as 0xFFFF0000, red with full alpha.
    EXPECT_EQ(target.GetPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(target.GetPixel(3, 1), 0xFFFF0000u);
    EXPECT_EQ(target.GetPixel(4, 1), kUntouched);
    EXPECT_EQ(target.GetPixel(3, 2), kUntouched);
    dc.FillRect({5, 5, 5, 9}, RGB(0, 255, 0));  // zero width
    EXPECT_EQ(target.GetPixel(5, 5), kUntouched);

    // The clip is a frame 2 pixels wide. (1, 5) and (8, 5) lie in it, and (5, 5) lies in the hole.
    Region clip = Region::FromRect(0, 0, 10, 10);
    clip.Combine(Region::FromRect(2, 2, 8, 8), RegionOp::Diff);
    dc.SetClip(clip);
    dc.FillRect({0, 0, 10, 10}, RGB(0, 0, 255));
    EXPECT_EQ(target.GetPixel(1, 5), 0xFF0000FFu);
    EXPECT_EQ(target.GetPixel(5, 5), kUntouched);
    // SetPixel obeys the clip, so this write inside the hole is dropped.
    dc.SetPixel(5, 5, RGB(1, 2, 3));
    EXPECT_EQ(target.GetPixel(5, 5), kUntouched);
    dc.SetPixel(8, 5, RGB(1, 2, 3));
    EXPECT_EQ(target.GetPixel(8, 5), PixelFromColor(RGB(1, 2, 3)));
    dc.SetPixel(-1, 5, RGB(1, 2, 3));  // outside: ignored
    dc.SetPixel(10, 5, RGB(1, 2, 3));
    // Once the clip is cleared, the hole pixel can be set.
    dc.ClearClip();
    EXPECT_FALSE(dc.HasClip());
    dc.SetPixel(5, 5, RGB(1, 2, 3));
    EXPECT_EQ(target.GetPixel(5, 5), PixelFromColor(RGB(1, 2, 3)));
}

// The bitmap's draw calls: the rectangles each one passes on.
TEST(DisplayDib, DrawWrappersPaintTheirRectangles) {
    // "painted" is the only rect that may change. "from" maps each pixel in it to the source pixel
    // it must equal.
    struct Case {
        const char* name;
        int srcW, srcH;
        std::function<bool(const CDisplayDib&, DrawContext&)> draw;
        Rect painted;                         // where pixels change
        std::function<Point(int, int)> from;  // source pixel for a painted pixel
    };
    const std::vector<Case> cases{
        {"Draw at own size",
         6,
         4,
         [](const CDisplayDib& s, DrawContext& dc) { return s.Draw(dc, 3, 2); },
         {3, 2, 9, 6},
         [](int x, int y) {
             return Point{x - 3, y - 2};
         }},
        {"StretchDraw doubles",
         4,
         3,
         [](const CDisplayDib& s, DrawContext& dc) { return s.StretchDraw(dc, 1, 1, 8, 6); },
         {1, 1, 9, 7},
         [](int x, int y) {
             // Each source pixel covers 2 x 2 target pixels, starting at (1, 1).
             return Point{(x - 1) / 2, (y - 1) / 2};
         }},
        {"factor 0.5 on 101 x 51",
         101,
         51,
         [](const CDisplayDib& s, DrawContext& dc) { return s.StretchDrawByFactor(dc, 0, 0, 0.5); },
         {0, 0, 50, 25},
         [](int x, int y) {
             // Scaling 101 x 51 by 0.5 gives 50 x 25, and samples follow the centre rule. For x =
             // 0, 0.5 * 101 / 50 = 1.01, so column 1.
             return Point{static_cast<int>((x + 0.5) * 101 / 50),
                          static_cast<int>((y + 0.5) * 51 / 25)};
         }},
        {"DrawPart reversed",
         10,
         10,
         [](const CDisplayDib& s, DrawContext& dc) {
             // The reversed rect is reordered to {3, 5, 7, 8}, so a 4 x 3 part lands at (1, 2).
             return s.DrawPart(dc, {1, 2}, Rect{7, 8, 3, 5});
         },
         {1, 2, 5, 5},
         [](int x, int y) {
             return Point{x - 1 + 3, y - 2 + 5};
         }},
        {"DrawPart normal",
         10,
         10,
         [](const CDisplayDib& s, DrawContext& dc) {
             return s.DrawPart(dc, {0, 0}, Rect{3, 5, 7, 8});
         },
         {0, 0, 4, 3},
         [](int x, int y) {
             return Point{x + 3, y + 5};
         }},
        {"DrawEx whole",
         5,
         5,
         [](const CDisplayDib& s, DrawContext& dc) { return s.DrawEx(dc, nullptr, nullptr); },
         {0, 0, 5, 5},
         [](int x, int y) {
             // With neither rect given, the whole bitmap is drawn at (0, 0).
             return Point{x, y};
         }},
        {"DrawEx source as destination",
         8,
         8,
         [](const CDisplayDib& s, DrawContext& dc) {
             // With only a source rect given, that part is drawn at the same coordinates on the
             // target.
             const Rect r{2, 3, 6, 5};
             return s.DrawEx(dc, nullptr, &r);
         },
         {2, 3, 6, 5},
         [](int x, int y) {
             return Point{x, y};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CDisplayDib src = Pattern(c.srcW, c.srcH);
        // The 120 x 60 target is larger than any painted rect, so stray writes land somewhere
        // checked.
        CDisplayDib target = Filled(120, 60, kUntouched);
        DrawContext dc(target);
        EXPECT_TRUE(c.draw(src, dc));
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x) {
                if (!c.painted.Contains(x, y)) {
                    ASSERT_EQ(target.GetPixel(x, y), kUntouched) << x << "," << y;
                } else {
                    const Point p = c.from(x, y);
                    ASSERT_EQ(target.GetPixel(x, y), src.GetPixel(p.x, p.y)) << x << "," << y;
                }
            }
    }
}

// A negative size fails and leaves the bitmap empty. A zero height succeeds but still leaves it
// empty.
TEST(DisplayDib, CreateCopyMoveAndAccessors) {
    CDisplayDib d;
    EXPECT_TRUE(d.IsEmpty());
    EXPECT_EQ(d.GetBits(), nullptr);
    EXPECT_FALSE(d.Create(-1, 5));
    EXPECT_TRUE(d.IsEmpty());
    EXPECT_TRUE(d.Create(3, 0));
    EXPECT_TRUE(d.IsEmpty());
    ASSERT_TRUE(d.Create(3, 2));
    // Each row holds 3 pixels of 4 bytes, 12 bytes in all. New pixels are opaque black.
    EXPECT_EQ(d.GetStride(), 12u);
    EXPECT_EQ(d.GetColorCount(), 0x1000000u);
    EXPECT_EQ(d.GetPixel(2, 1), 0xFF000000u);  // black, fourth byte 255
    d.SetPixel(1, 1, 0xFF010203u);
    // This is row 1 at one stride of 12 bytes, plus column 1 at 4 bytes. Bytes run blue, green,
    // red, alpha, so 0xFF010203 is stored as 3, 2, 1, 255.
    const uint8_t* bytes = d.GetBits() + 1 * 12 + 1 * 4;
    EXPECT_EQ(bytes[0], 3);  // blue first
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[3], 255);
    // Moving leaves the source empty, and the pixels move with the new bitmap.
    CDisplayDib moved(std::move(d));
    EXPECT_TRUE(d.IsEmpty());
    EXPECT_EQ(moved.GetPixel(1, 1), 0xFF010203u);
}

}  // namespace
}  // namespace glowmere
