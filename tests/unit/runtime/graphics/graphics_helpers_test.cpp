// The composing helpers: colour depth, fit factor, fill, gradient (against the
// plain per-pixel formula), mirror, flip and the bilinear resize.
#include <gtest/gtest.h>

#include "tests/unit/runtime/graphics/dib_fixtures.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "runtime/graphics/graphics_helpers.h"

namespace glowmere {
namespace {

// Background that each test fills in first, so any pixel still equal to it afterwards was not
// painted by the helper under test.
constexpr uint32_t kUntouched = 0xFF123456u;

using testing::Filled;

// The depth is global state that persists between tests, so the test sets it back to 32 at the end
// to leave the default for later tests.
TEST(GraphicsHelpers, ScreenColorDepthDefaultsTo32AndIsSettable) {
    EXPECT_EQ(GetScreenColorDepth(), 32);
    SetScreenColorDepth(16);
    EXPECT_EQ(GetScreenColorDepth(), 16);
    SetScreenColorDepth(32);
}

TEST(GraphicsHelpers, FitScale) {
    struct Case {
        Rect src, dst;
        double expected;
    };
    // The expected value is the smaller of the two size ratios. In the first case 800/1000 = 0.8
    // and 600/500 = 1.2, so 0.8 is used. Any zero width or height on either side gives 1.0.
    const std::vector<Case> cases{
        {{0, 0, 1000, 500}, {0, 0, 800, 600}, 0.8},   // width decides
        {{0, 0, 800, 600}, {0, 0, 1600, 1200}, 2.0},  // equal ratios
        {{0, 0, 500, 1000}, {0, 0, 800, 600}, 0.6},   // height decides
        {{10, 20, 110, 70}, {5, 5, 55, 30}, 0.5},     // offsets do not matter
        {{0, 0, 0, 500}, {0, 0, 800, 600}, 1.0},      // zero-width source
        {{0, 0, 800, 0}, {0, 0, 800, 600}, 1.0},      // zero-height source
        {{0, 0, 800, 600}, {0, 0, 0, 600}, 1.0},      // zero-size target
        {{5, 5, 5, 5}, {3, 3, 3, 3}, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FitScale(c.src, c.dst), c.expected);
}

TEST(GraphicsHelpers, FillDibStoresBlueGreenRedAnd255WithinItsSize) {
    CDisplayDib d = Filled(5, 4, kUntouched);
    // A 3 x 2 fill in the top-left of a 5 x 4 bitmap. The bytes come out as blue, green, red and
    // then alpha 255, and GetPixel reads them back as 0xAARRGGBB, so red is 0xFFFF0000.
    FillDib(d, 3, 2, RGB(255, 0, 0));
    const uint8_t* row0 = d.GetBits();
    EXPECT_EQ(row0[0], 0);
    EXPECT_EQ(row0[1], 0);
    EXPECT_EQ(row0[2], 255);
    EXPECT_EQ(row0[3], 255);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(d.GetPixel(x, y), x < 3 && y < 2 ? 0xFFFF0000u : kUntouched) << x << y;
    // Blue fills the whole bitmap, and the next call checks that a negative width leaves that blue
    // alone.
    FillDib(d, 100, 100, RGB(0, 0, 255));  // limited to the bitmap
    EXPECT_EQ(d.GetPixel(4, 3), 0xFF0000FFu);
    FillDib(d, -1, 3, RGB(0, 0, 0));
    EXPECT_EQ(d.GetPixel(0, 0), 0xFF0000FFu);
    // A default-constructed bitmap has no pixels, so FillDib must return without writing.
    CDisplayDib empty;
    FillDib(empty, 10, 10, RGB(1, 1, 1));  // nothing to do, no crash
}

// The gradient exactly as written: one pixel at a time, columns outer, trig per
// pixel, painted at (left + column, top + row).
void ReferenceGradient(CDisplayDib& d, const Region* clip, int left, int top, int right, int bottom,
                       COLORREF first, COLORREF second, double degrees) {
    const int W = right - left, H = bottom - top;
    // A zero or reversed width or height paints nothing.
    if (W <= 0 || H <= 0)
        return;
    const double pi = 3.14159265358979;
    // fmod keeps the sign of its argument, so -30 becomes -30 and then 330 on the next step; NaN
    // and infinities count as 0 degrees.
    degrees = std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0.0;
    if (degrees < 0)
        degrees += 360.0;
    // A tiny negative remainder such as -1e-20 rounds to exactly 360.0 after adding 360, so it is
    // folded back to 0.
    if (degrees >= 360.0)
        degrees = 0.0;
    const double theta = degrees * (pi / 180.0);
    int u0, du, v0, dv;
    double phi;
    // For each quadrant this picks the corner where the weight is 0 (u0, v0) and the direction in
    // which u and v grow. In the first quadrant v counts up from the bottom row. In the third
    // quadrant phi keeps theta, so cos and sin are both negative and so is T; the signs cancel in
    // the division.
    if (theta < pi / 2) {
        u0 = 0, du = 1, v0 = H, dv = -1, phi = theta;
    } else if (theta < pi) {
        u0 = W, du = -1, v0 = H, dv = -1, phi = pi - theta;
    } else if (theta < 1.5 * pi) {
        u0 = W, du = -1, v0 = 0, dv = 1, phi = theta;
    } else {
        u0 = 0, du = 1, v0 = 0, dv = 1, phi = 2 * pi - theta;
    }
    // Near an axis angle the cosine or sine comes out as a tiny nonzero value such as 6e-17;
    // snapping it to zero stops the other dimension from leaking into the weight.
    const auto snap = [](double v) { return std::abs(v) < 1e-12 ? 0.0 : v; };
    for (int c = 0; c < W; ++c)
        for (int r = 0; r < H; ++r) {
            const int u = u0 + c * du, v = v0 + r * dv;
            // T is the rectangle projected onto the gradient direction, so w runs from 0 to 1
            // across it. At 0 degrees T = W and w = c / W.
            const double T = W * snap(std::cos(phi)) + H * snap(std::sin(phi));
            const double w = (u * snap(std::cos(phi)) + v * snap(std::sin(phi))) / T;
            // The cast truncates toward zero. With channels 250 and 3 at w = 0.5 the result is 250
            // - 123.5 = 126.5, which becomes 126, so the tested code must truncate the same way to
            // match byte for byte.
            const int red =
                static_cast<int>(GetRValue(first) + w * (GetRValue(second) - GetRValue(first)));
            const int green =
                static_cast<int>(GetGValue(first) + w * (GetGValue(second) - GetGValue(first)));
            const int blue =
                static_cast<int>(GetBValue(first) + w * (GetBValue(second) - GetBValue(first)));
            // The colour depends only on the position inside the rectangle; the bitmap edges and
            // the clip only decide which pixels get written.
            const int x = left + c, y = top + r;
            if (x < 0 || y < 0 || x >= d.GetWidth() || y >= d.GetHeight())
                continue;
            if (clip && !clip->Contains(x, y))
                continue;
            d.SetPixel(x, y, PixelFromColor(RGB(red, green, blue)));
        }
}

TEST(MakeGradient, SameAsThePerPixelFormula) {
    const COLORREF first = RGB(250, 10, 128), second = RGB(3, 240, 129);
    // The clip is a triangle with a 5 x 5 hole cut out, so both the polygon edges and the hole's
    // edges are crossed.
    Region clip = Region::FromPolygon(std::vector<Point>{{0, 0}, {60, 10}, {30, 60}});
    clip.Combine(Region::FromRect(20, 20, 25, 25), RegionOp::Diff);
    struct Area {
        int left, top, right, bottom;
    };
    // The areas include ones hanging off the top, the left and the bottom of the 64 x 64 bitmap.
    // The angles cover near-axis values, more than a full turn and negative turns.
    const std::vector<Area> areas{{0, 0, 7, 5}, {0, 0, 64, 48}, {3, -2, 36, 98}, {-5, 4, 20, 30}};
    const std::vector<double> angles{0,   12.5,  45,    89.99, 90,  90.01, 135,    180,  200,
                                     270, 300.7, 359.9, 360,   750, -30,   -135.5, -270, -720};
    for (const bool clipped : {false, true})
        for (const Area& a : areas)
            for (const double angle : angles) {
                SCOPED_TRACE(::testing::Message()
                             << "area " << a.left << "," << a.top << "," << a.right << ","
                             << a.bottom << " angle " << angle << (clipped ? " clipped" : ""));
                CDisplayDib fast = Filled(64, 64, kUntouched);
                // The copy is taken before any painting, so both bitmaps start identical.
                CDisplayDib slow = fast;
                DrawContext dc(fast);
                if (clipped)
                    dc.SetClip(clip);
                MakeGradient(dc, a.left, a.top, a.right, a.bottom, first, second, angle);
                ReferenceGradient(slow, clipped ? &clip : nullptr, a.left, a.top, a.right, a.bottom,
                                  first, second, angle);
                // Each row is 64 pixels of 4 bytes, compared with memcmp.
                for (int y = 0; y < 64; ++y)
                    ASSERT_EQ(0, std::memcmp(fast.GetLine(y), slow.GetLine(y), 64 * 4))
                        << "row " << y;
            }
}

// The documented edges: where each colour lands for the axis directions.
TEST(MakeGradient, EdgesAtTheAxisAngles) {
    const int W = 10, H = 8;
    const COLORREF first = RGB(10, 100, 250), second = RGB(250, 20, 0);
    // Uses the same truncating blend as the reference, so the expected pixels are exact.
    const auto channelAt = [&](double w, int c1, int c2) {
        return static_cast<int>(c1 + w * (c2 - c1));
    };
    const auto colorAt = [&](double w) {
        return PixelFromColor(
            RGB(channelAt(w, 10, 250), channelAt(w, 100, 20), channelAt(w, 250, 0)));
    };
    struct Case {
        double angle;
        // expected w at (column, row)
        double (*w)(int c, int r);
    };
    // At 90 degrees the top row r = 0 gets w = 1, the second colour, and the bottom row gets 1/8.
    const std::vector<Case> cases{
        {0, [](int c, int) { return double(c) / W; }},        // left to right
        {360, [](int c, int) { return double(c) / W; }},      // same as 0
        {90, [](int, int r) { return double(H - r) / H; }},   // bottom to top
        {180, [](int c, int) { return double(W - c) / W; }},  // right to left
        {270, [](int, int r) { return double(r) / H; }},      // top to bottom
        {-90, [](int, int r) { return double(r) / H; }},      // same as 270
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        CDisplayDib d = Filled(W, H, kUntouched);
        DrawContext dc(d);
        MakeGradient(dc, 0, 0, W, H, first, second, c.angle);
        for (int r = 0; r < H; ++r)
            for (int col = 0; col < W; ++col)
                ASSERT_EQ(d.GetPixel(col, r), colorAt(c.w(col, r))) << col << "," << r;
    }
    // The named cases spelled out: column 0 is exactly the first colour at 0
    // degrees; at 90 the top row is exactly the second colour.
    CDisplayDib d = Filled(W, H, kUntouched);
    DrawContext dc(d);
    MakeGradient(dc, 0, 0, W, H, first, second, 0);
    EXPECT_EQ(d.GetPixel(0, 3), PixelFromColor(first));
    MakeGradient(dc, 0, 0, W, H, first, second, 90);
    for (int col = 0; col < W; ++col)
        EXPECT_EQ(d.GetPixel(col, 0), PixelFromColor(second));
    // 45 degrees: first at the bottom-left, second reached at the top-right.
    MakeGradient(dc, 0, 0, W, H, first, second, 45);
    // At 45 degrees cos equals sin, so w = (u + v) / (W + H). Pixel (9, 0) has u = 9 and v = 8,
    // giving 17/18; pixel (0, 7) has v = 1, giving 1/18.
    EXPECT_EQ(d.GetPixel(W - 1, 0), colorAt((W - 1 + H) / double(W + H)));
    EXPECT_EQ(d.GetPixel(0, H - 1), colorAt(1.0 / (W + H)));
}

// Taken literally, a negative remainder would pick the last row of the angle
// table with an angle beyond a full turn: weights outside 0..1 or a division by
// zero. A negative angle paints what its positive turn paints.
TEST(MakeGradient, NegativeAnglesPaintTheirPositiveTurn) {
    const COLORREF first = RGB(0, 128, 255), second = RGB(255, 64, 0);
    for (const double angle : {-45.0, -135.0, -180.0, -225.0, -300.0, -359.0, -720.0}) {
        SCOPED_TRACE(angle);
        CDisplayDib neg = Filled(12, 12, kUntouched), pos = neg;
        DrawContext negDc(neg), posDc(pos);
        MakeGradient(negDc, 0, 0, 12, 12, first, second, angle);
        // Adding 720 before fmod makes every listed angle positive: -45 gives 315, and -720 gives
        // 0.
        MakeGradient(posDc, 0, 0, 12, 12, first, second, std::fmod(angle + 720.0, 360.0));
        EXPECT_EQ(0, std::memcmp(neg.GetBits(), pos.GetBits(), 12 * 12 * 4));
    }
}

TEST(MakeGradient, PaintsOnlyItsRectangleAtItsPlace) {
    const COLORREF first = RGB(0, 0, 0), second = RGB(200, 200, 200);
    CDisplayDib d = Filled(30, 20, kUntouched);
    DrawContext dc(d);
    // The rectangle covers x 5..14 and y 7..11. At 0 degrees w = (x - 5) / 10, so x = 10 gives
    // level 100.
    MakeGradient(dc, 5, 7, 15, 12, first, second, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 5 && x < 15 && y >= 7 && y < 12;
            if (!inside) {
                ASSERT_EQ(d.GetPixel(x, y), kUntouched) << x << "," << y;
            } else {
                // Measured from the rectangle's left edge.
                const int level = static_cast<int>(0 + (x - 5) / 10.0 * 200);
                ASSERT_EQ(d.GetPixel(x, y), PixelFromColor(RGB(level, level, level)));
            }
        }
    // Empty or reversed areas and odd angles paint nothing or stay in range.
    const CDisplayDib before = d;
    // These calls cover zero width, zero height and a fully reversed rectangle, and none of them
    // may change a byte.
    MakeGradient(dc, 5, 5, 5, 15, first, second, 0);
    MakeGradient(dc, 5, 5, 15, 5, first, second, 90);
    MakeGradient(dc, 15, 15, 5, 5, first, second, 90);
    EXPECT_EQ(0, std::memcmp(d.GetBits(), before.GetBits(), 30 * 20 * 4));
    // NaN is painted as 0 degrees, so column 0 is exactly the first colour.
    MakeGradient(dc, 0, 0, 30, 20, first, second, std::nan(""));
    EXPECT_EQ(d.GetPixel(0, 0), PixelFromColor(first));
    // The width does not fit in an int and the angle is far beyond a turn; only completing the
    // call is checked.
    MakeGradient(dc, -2147483647, -2147483647, 2147483647, 2147483647, first, second, 1e300);
}

TEST(BitmapFilters, MirrorAndFlip) {
    // The sizes include odd, square and one-pixel-wide bitmaps, where mirroring changes nothing.
    for (const auto& [w, h] : {std::pair{5, 3}, std::pair{4, 4}, std::pair{1, 7}}) {
        CDisplayDib d;
        ASSERT_TRUE(d.Create(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                d.SetPixel(x, y, 0xFF000000u | (y << 8) | x);
        CDisplayDib m = d;
        MirrorDib(m);
        CDisplayDib f = d;
        FlipDib(f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                EXPECT_EQ(m.GetPixel(x, y), d.GetPixel(w - 1 - x, y));
                EXPECT_EQ(f.GetPixel(x, y), d.GetPixel(x, h - 1 - y));
            }
    }
    CDisplayDib empty;
    MirrorDib(empty);
    FlipDib(empty);
}

uint8_t Blue(uint32_t p) {
    // GetPixel returns 0xAARRGGBB, so blue is the low byte.
    return p & 0xFF;
}

TEST(ResizeBilinear, EnlargesByInterpolatingBetweenPixelCentres) {
    CDisplayDib src;
    ASSERT_TRUE(src.Create(2, 1));
    src.SetPixel(0, 0, 0xFF000000u);
    src.SetPixel(1, 0, 0xFF0000FFu);
    CDisplayDib dst;
    ASSERT_TRUE(ResizeBilinear(src, 4, 2, dst));
    // Centres at 0.25, 0.75, 1.25, 1.75 of the source: the edges hold, the
    // middle mixes 3:1 and 1:3.
    const int expected[4] = {0, 64, 191, 255};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(Blue(dst.GetPixel(x, y)), expected[x]) << x;
            // Alpha stays fully opaque after blending.
            EXPECT_EQ(dst.GetPixel(x, y) >> 24, 0xFFu);
        }
}

TEST(ResizeBilinear, SameSizeIsAnExactCopyAndFlatColoursStayFlat) {
    CDisplayDib src;
    ASSERT_TRUE(src.Create(13, 9));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x)
            src.SetPixel(x, y, 0xFF000000u | ((x * 37 + y * 91) & 0xFFFFFF));
    CDisplayDib same;
    ASSERT_TRUE(ResizeBilinear(src, 13, 9, same));
    EXPECT_EQ(0, std::memcmp(same.GetBits(), src.GetBits(), 13 * 9 * 4));

    const CDisplayDib flat = Filled(37, 23, PixelFromColor(RGB(37, 200, 255)));
    // The sizes cover 1 x 1, shrinking, growing, one axis kept, and one axis shrinking while the
    // other grows (2 x 90).
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{5, 3}, std::pair{37, 1},
                               std::pair{100, 70}, std::pair{36, 22}, std::pair{2, 90}}) {
        CDisplayDib out;
        ASSERT_TRUE(ResizeBilinear(flat, w, h, out));
        ASSERT_EQ(out.GetWidth(), w);
        ASSERT_EQ(out.GetHeight(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(out.GetPixel(x, y), PixelFromColor(RGB(37, 200, 255))) << w << "x" << h;
    }
}

// A one-pixel checkerboard has no detail a small picture can show: a proper
// reduction gives even grey, where sampling two pixels would give moire.
TEST(ResizeBilinear, BigReductionsAverageInsteadOfAliasing) {
    CDisplayDib src;
    // Odd sizes, so no reduction factor is a whole number.
    ASSERT_TRUE(src.Create(601, 397));
    for (int y = 0; y < 397; ++y)
        for (int x = 0; x < 601; ++x)
            src.SetPixel(x, y, (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    for (const auto& [w, h] : {std::pair{64, 48}, std::pair{97, 31}, std::pair{250, 190}}) {
        CDisplayDib dst;
        ASSERT_TRUE(ResizeBilinear(src, w, h, dst));
        int lo = 255, hi = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                lo = std::min<int>(lo, Blue(dst.GetPixel(x, y)));
                hi = std::max<int>(hi, Blue(dst.GetPixel(x, y)));
            }
        // Every output value must lie within about 16 of the 127.5 midpoint between black and
        // white.
        EXPECT_GE(lo, 112) << w << "x" << h;
        EXPECT_LE(hi, 143) << w << "x" << h;
    }
}

TEST(ResizeBilinear, RefusesWhatCannotBeMade) {
    const CDisplayDib src = Filled(4, 4, kUntouched);
    CDisplayDib dst = Filled(2, 2, kUntouched);
    EXPECT_FALSE(ResizeBilinear(src, 0, 5, dst));
    // A refused call leaves the destination empty, not holding its old 2 x 2 pixels.
    EXPECT_TRUE(dst.IsEmpty());
    EXPECT_FALSE(ResizeBilinear(src, 5, -1, dst));
    EXPECT_FALSE(ResizeBilinear(CDisplayDib(), 5, 5, dst));
    CDisplayDib self = src;
    // The same bitmap as source and destination is refused, and it keeps its size.
    EXPECT_FALSE(ResizeBilinear(self, 2, 2, self));
    EXPECT_EQ(self.GetWidth(), 4);
}

}  // namespace
}  // namespace glowmere
