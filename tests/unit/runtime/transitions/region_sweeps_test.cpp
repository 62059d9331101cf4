// The region effects made of sweeps and polygons: the clock sweep, the fans, the
// two radii, the double fans, triangles, diamonds, teeth and slanted stripes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/transitions/clock_sweep_transition.h"
#include "runtime/transitions/fan_sweep_transition.h"
#include "runtime/transitions/slanted_stripe_transition.h"
#include "runtime/transitions/teeth_transition.h"
#include "runtime/transitions/transition_factory.h"
#include "runtime/transitions/two_radii_transition.h"

namespace glowmere {
namespace {

constexpr int kW = 1024;
constexpr int kH = 768;

// The angles of a five-second transition's steps, 70 ms apart, up to `upTo`
// (which comes last).
std::vector<double> StepAngles(double total, double upTo) {
    std::vector<double> angles;
    for (int k = 0;; ++k) {
        const double a = total * 70.0 * k / 5000.0;
        if (a >= upTo)
            break;
        angles.push_back(a);
    }
    angles.push_back(upTo);
    return angles;
}

std::unique_ptr<CRegionTransition> MakeRegion(int index, int w = kW, int h = kH) {
    CrtRandom random;
    auto effect = NewTransitionEffect(index, Rect{0, 0, w, h}, nullptr, random);
    return std::unique_ptr<CRegionTransition>(dynamic_cast<CRegionTransition*>(effect.release()));
}

// Prepares the effect and applies the angles in turn, as its steps would.
void Sweep(CRegionTransition& effect, const std::vector<double>& angles) {
    effect.Prepare();
    for (double a : angles)
        effect.ApplyProgress(a);
}

bool Within(const Region& inner, const Region& outer) {
    Region rest;
    rest.Combine(inner, outer, RegionOp::Diff);
    return rest.IsEmpty();
}

TEST(ClockSweepTransition, VerticesOnAScreen) {
    CClockSweepTransition sweep(Rect{0, 0, kW, kH});
    // At a = 0.5 the radius meets the right edge at (1024, 663); no corner yet.
    Sweep(sweep, StepAngles(kSweepTwoPi, 0.5));
    EXPECT_EQ(sweep.SweepPhase, 0);
    EXPECT_EQ(sweep.Sweep.VertexCount, 2);
    EXPECT_EQ(sweep.Sweep.Vertices[2], (Point{1024, 663}));

    // At a = 3.141592: the centre, 3 o'clock, the two bottom corners and the
    // radius at 9 o'clock. The lower half is the target.
    Sweep(sweep, StepAngles(kSweepTwoPi, kSweepPi));
    EXPECT_EQ(sweep.SweepPhase, 2);
    ASSERT_EQ(sweep.Sweep.VertexCount, 4);
    const std::vector<Point> polygon(sweep.Sweep.Vertices.begin(),
                                     sweep.Sweep.Vertices.begin() + 5);
    EXPECT_EQ(polygon,
              (std::vector<Point>{{512, 384}, {1024, 384}, {1024, 768}, {0, 768}, {0, 384}}));
    EXPECT_EQ(sweep.Region, Region::FromRect(0, 384, kW, kH));
}

TEST(SweepTransitions, SweptPartsOnAScreen) {
    // Points inside and outside the swept part, at an angle reached by the steps
    // of a five-second transition.
    struct Case {
        int index;
        double a;
        std::vector<Point> in, out;
    };
    const std::vector<Case> cases = {
        // Clock sweep, clockwise from 3 o'clock: a quarter turn is the lower
        // right quarter, three quarters all but the upper right one.
        {40, 1.5, {{1000, 700}, {600, 760}}, {{100, 700}, {100, 100}, {1000, 100}}},
        // Just short of 12 o'clock the radius meets the top edge at x = 507.
        {40, 4.7, {{100, 100}, {100, 700}, {1000, 700}, {500, 10}}, {{1000, 100}, {520, 10}}},
        // Fans at 45 degrees (t = 1), each pivoting on its corner.
        {41, 0.785398, {{900, 100}}, {{100, 700}}},   // (0, 0) from the top edge
        {42, 0.785398, {{100, 700}}, {{900, 100}}},   // (0, 0) from the left edge
        {43, 0.785398, {{100, 100}}, {{1000, 700}}},  // (W, 0) from the top edge
        {44, 0.785398, {{1000, 700}}, {{100, 100}}},  // (W, 0) from the right edge
        {45, 0.785398, {{1000, 700}}, {{100, 100}}},  // (0, H) from the bottom edge
        {46, 0.785398, {{100, 100}}, {{1000, 700}}},  // (0, H) from the left edge
        {47, 0.785398, {{1000, 100}}, {{100, 700}}},  // (W, H) from the right edge
        {48, 0.785398, {{100, 700}}, {{1000, 100}}},  // (W, H) from the bottom edge
        // Two radii after a quarter turn each: the lower right and upper left.
        {55, 1.570796, {{1000, 700}, {20, 20}}, {{20, 700}, {1000, 20}}},
        // Triangles on the edges half-way: the edges are in, the centre not...
        {51, 0.25, {{5, 384}, {1018, 384}, {512, 5}, {512, 760}}, {{512, 384}, {200, 150}}},
        // ... the X from the centre: the centre is in, the middle of the edges not.
        {52, 0.25, {{512, 384}, {10, 10}}, {{5, 384}, {512, 5}}},
        // Diamonds: the source shrinks to the centre, the target grows from it.
        {53, 0.5, {{5, 5}, {1018, 760}}, {{512, 384}}},
        {54, 0.5, {{512, 384}}, {{5, 5}, {1018, 760}}},
        // Double fans: thin triangles along the side edges (49) or along the top
        // and bottom (50).
        {49, 0.3, {{5, 100}, {1018, 700}}, {{512, 384}, {1018, 10}}},
        {50, 0.3, {{1000, 760}, {20, 5}}, {{512, 384}, {10, 760}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index) + " at " + std::to_string(c.a));
        auto effect = MakeRegion(c.index);
        Sweep(*effect, StepAngles(effect->Total(), c.a));
        for (const Point& p : c.in)
            EXPECT_TRUE(effect->Region.Contains(p.x, p.y)) << p.x << "," << p.y;
        for (const Point& p : c.out)
            EXPECT_FALSE(effect->Region.Contains(p.x, p.y)) << p.x << "," << p.y;
    }
}

TEST(SweepTransitions, NeverRunBackwardsWithLargeSteps) {
    // A short transition on a loaded machine can step past the short stretch of
    // the turn in which a phase's test holds. The swept part must still only
    // grow, and cover the area at the total.
    struct Case {
        int index, w, h;
        double step;
    };
    const Case cases[] = {
        // Steps that meet every phase's stretch of the turn.
        {40, kW, kH, 0.45},
        {55, kW, kH, 0.7},
        // Steps that jump past one: from 2.6 to 3.25 past 2.74 to pi on a wide
        // screen; from 0 to 1.6 past 0.64 to pi / 2; a whole turn at once.
        {40, 2560, 1080, 0.65},
        {55, kW, kH, 1.6},
        {40, kW, kH, kSweepTwoPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index) + " " + std::to_string(c.w) + " step " +
                     std::to_string(c.step));
        auto effect = MakeRegion(c.index, c.w, c.h);
        effect->Prepare();
        Region before;
        const double total = effect->Total();
        for (double a = 0;; a += c.step) {
            a = std::min(a, total);
            effect->ApplyProgress(a);
            EXPECT_TRUE(Within(before, effect->Region)) << "at " << a;
            before = effect->Region;
            if (a >= total)
                break;
        }
        // At the total only a hairline wedge at 3 o'clock may be left.
        Region rest;
        rest.Combine(Region::FromRect(0, 0, c.w, c.h), effect->Region, RegionOp::Diff);
        EXPECT_LE(rest.Bounds().Height(), 2);
    }
}

TEST(FanSweepTransition, FortyOneEndsOnTheWholeArea) {
    // One step before the end of a five-second transition (a = 1.555088) the
    // moving vertex lies on the bottom edge close to (0, H).
    CFanSweepTransition fan(41, Rect{0, 0, kW, kH});
    Sweep(fan, StepAngles(kSweepHalfPi, kSweepHalfPi * 71 * 70 / 5000));
    ASSERT_EQ(fan.Sweep.VertexCount, 3);
    EXPECT_EQ(fan.Sweep.Vertices[2], (Point{kW, kH}));
    const Point moving = fan.Sweep.Vertices[3];
    EXPECT_EQ(moving.y, kH);
    EXPECT_GT(moving.x, 0);
    EXPECT_LT(moving.x, 20);

    // The step that finds the clock finished shows the whole area.
    fan.Duration = 0;
    fan.Step();
    fan.Step();
    EXPECT_EQ(fan.Running, 0);
    EXPECT_EQ(fan.Region, Region::FromRect(0, 0, kW, kH));
}

TEST(FanSweepTransition, FortyOneTakesItsCornerOneStepLater) {
    // 41 tests for its corner after building the step's region, the others
    // before. On the step where the moving vertex passes the corner, 41 still
    // builds the triangle, whose vertex lies below the area; 42 already the
    // quadrilateral through the corner, which stays inside it.
    for (int index : {41, 42}) {
        CFanSweepTransition fan(index, Rect{0, 0, kW, kH});
        fan.Prepare();
        const double past = index == 41 ? 0.65 : 0.93;  // t W > H, t H > W
        fan.ApplyProgress(past);
        EXPECT_EQ(fan.SweepPhase, 1) << index;
        EXPECT_EQ(fan.Sweep.VertexCount, 3) << index;
        const Rect bounds = fan.Region.Bounds();
        if (index == 41)
            EXPECT_GT(bounds.bottom, kH);
        else
            EXPECT_EQ(bounds, (Rect{0, 0, kW, kH}));
    }
}

TEST(ShapeTransitions, LastShapesCoverTheArea) {
    // The double fans overlap on the diagonal, the triangles and diamonds meet at
    // the centre and the corners: at the total no source is left.
    for (int index : {49, 50, 51, 52, 53, 54}) {
        auto effect = MakeRegion(index);
        effect->Prepare();
        effect->ApplyProgress(effect->Total());
        EXPECT_TRUE(Within(Region::FromRect(0, 0, kW, kH), effect->Region)) << index;
    }
}

// The left ends of the region's spans on row y.
std::vector<int> SpanStarts(const Region& r, int y) {
    std::vector<int> starts;
    for (const Rect& rect : r.Rects())
        if (rect.top <= y && y < rect.bottom)
            starts.push_back(rect.left);
    return starts;
}

TEST(SlantedStripeTransition, SlantAndStripesOnAScreen) {
    // Slant = (int) (768 / tan (30 degrees)) = 1330; 40 i < 1330 + 1024 gives 59.
    for (int index : {58, 59}) {
        CSlantedStripeTransition stripes(index, Rect{0, 0, kW, kH});
        stripes.Prepare();
        EXPECT_EQ(stripes.Slant, 1330);
        EXPECT_EQ(stripes.StripeCount(), 59);
        EXPECT_EQ(stripes.Total(), 40);
    }
    // Half-way every stripe is 20 pixels wide on every row, the stripes 40 apart;
    // from one row to the next they move 1330 / 768 pixels, to the left for 59
    // and to the right for 58.
    for (int index : {58, 59}) {
        SCOPED_TRACE(index);
        CSlantedStripeTransition stripes(index, Rect{0, 0, kW, kH});
        stripes.Prepare();
        stripes.ApplyProgress(20.5);
        for (int y : {0, 1, 300, 767}) {
            const std::vector<int> starts = SpanStarts(stripes.Region, y);
            ASSERT_GT(starts.size(), 25u);
            for (size_t i = 1; i < starts.size(); ++i)
                ASSERT_EQ(starts[i] - starts[i - 1], 40) << y;
            for (const Rect& r : stripes.Region.Rects())
                ASSERT_EQ(r.Width(), 20);
        }
        const int moved = SpanStarts(stripes.Region, 301)[10] - SpanStarts(stripes.Region, 300)[10];
        EXPECT_EQ(moved, index == 59 ? -2 : 2);  // 1.73 pixels, rounded on this row
    }
}

TEST(TeethTransition, RowsOfTeethInterlock) {
    CTeethTransition across(56, Rect{0, 0, kW, kH});
    across.Prepare();
    EXPECT_EQ(across.ToothCount, 768 / 40 + 1);
    EXPECT_EQ(across.Total(), kW);
    across.ApplyProgress(0);
    EXPECT_TRUE(across.Region.IsEmpty());
    across.ApplyProgress(300);
    // The left teeth reach x = 300 at rows 40 i + 21, the right ones x = 724 at
    // rows 40 i + 1, half a pitch apart; the tips themselves are a pixel thin.
    for (int i = 0; i < across.ToothCount - 1; ++i) {
        ASSERT_TRUE(across.Region.Contains(290, 40 * i + 20)) << i;
        ASSERT_FALSE(across.Region.Contains(290, 40 * i + 1)) << i;
        ASSERT_TRUE(across.Region.Contains(740, 40 * i + 1)) << i;
        ASSERT_FALSE(across.Region.Contains(740, 40 * i + 21)) << i;
    }
    EXPECT_FALSE(across.Region.Contains(512, 384)) << "the middle still shows the source";

    CTeethTransition down(57, Rect{0, 0, kW, kH});
    down.Prepare();
    EXPECT_EQ(down.ToothCount, 1024 / 40 + 1);
    EXPECT_EQ(down.Total(), kH);
    down.ApplyProgress(200);
    EXPECT_TRUE(down.Region.Contains(20, 190));
    EXPECT_FALSE(down.Region.Contains(0, 190));
    EXPECT_TRUE(down.Region.Contains(1, kH - 190));
    EXPECT_FALSE(down.Region.Contains(20, kH - 190));
    EXPECT_FALSE(down.Region.Contains(512, 384));
}

}  // namespace
}  // namespace glowmere
