// The region effects made of cells and strips: grids, spirals, blinds, scatter
// wipes and the dissolve. Their sizes and counts on real screen sizes, the cells
// each step uncovers, and the random ones' numbers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/base/crt_random.h"
#include "runtime/base/show_clock.h"
#include "runtime/transitions/blinds_transition.h"
#include "runtime/transitions/dissolve_transition.h"
#include "runtime/transitions/grid_transition.h"
#include "runtime/transitions/scatter_wipe_transition.h"
#include "runtime/transitions/spiral_transition.h"

namespace glowmere {
namespace {

Region Rects(std::initializer_list<Rect> rects) {
    Region r;
    for (const Rect& rect : rects)
        r.UnionRect(rect);
    return r;
}

long long Area(const Region& r) {
    long long a = 0;
    for (const Rect& rect : r.Rects())
        a += static_cast<long long>(rect.Width()) * rect.Height();
    return a;
}

// `inner` lies wholly inside `outer`.
bool Within(const Region& inner, const Region& outer) {
    Region rest;
    rest.Combine(inner, outer, RegionOp::Diff);
    return rest.IsEmpty();
}

TEST(GridTransition, CellSizesAndCounts) {
    struct Case {
        int w, h;
        int cellWidth, cellHeight, columns, rows, cellCount;
    };
    const Case cases[] = {
        // 20 x 51 = 1020 < 1024 and 20 x 38 = 760 < 768: one more column and row.
        {1024, 768, 51, 38, 21, 21, 441},
        {1920, 1080, 96, 54, 20, 20, 400},
        {32, 24, 1, 1, 32, 24, 768},
        // Below 20 pixels a twentieth would be 0: one-pixel cells instead.
        {10, 5, 1, 1, 10, 5, 50},
    };
    for (const Case& c : cases) {
        for (int index : {15, 16, 62}) {
            SCOPED_TRACE(std::to_string(index) + " on " + std::to_string(c.w) + "x" +
                         std::to_string(c.h));
            CGridTransition grid(index, Rect{0, 0, c.w, c.h});
            grid.Prepare();
            EXPECT_EQ(grid.CellWidth, c.cellWidth);
            EXPECT_EQ(grid.CellHeight, c.cellHeight);
            EXPECT_EQ(grid.Columns, c.columns);
            EXPECT_EQ(grid.Rows, c.rows);
            EXPECT_EQ(grid.CellCount, c.cellCount);
            EXPECT_EQ(grid.Total(), c.cellCount);
        }
    }
}

TEST(GridTransition, WalksUncoverTheCellsInTheirOrder) {
    // 64 x 48: cells of 3 x 2, 22 columns (the last one reaching past the edge)
    // and 24 rows.
    struct Case {
        int index;
        double p;
        Region shown;
    };
    const std::vector<Case> cases = {
        // 15: down column 0, then up column 1 from the bottom.
        {15, 29.9, Rects({{0, 0, 3, 48}, {3, 38, 6, 48}})},
        // ... then down column 2 from the top.
        {15, 50, Rects({{0, 0, 6, 48}, {6, 0, 9, 4}})},
        // 16: right along row 0 to the last column, then left along row 1.
        {16, 25, Rects({{0, 0, 66, 2}, {57, 2, 66, 4}})},
        // 62: down every column.
        {62, 27, Rects({{0, 0, 3, 48}, {3, 0, 6, 6}})},
        {62, 0.99, Region()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " at " + std::to_string(c.p));
        CGridTransition grid(c.index, Rect{0, 0, 64, 48});
        grid.Prepare();
        ASSERT_EQ(grid.Columns, 22);
        ASSERT_EQ(grid.Rows, 24);
        grid.ApplyProgress(c.p);
        EXPECT_EQ(grid.Region, c.shown);
    }
    // Each walk visits every cell once; at the total they cover the area.
    for (int index : {15, 16, 62}) {
        CGridTransition grid(index, Rect{0, 0, 64, 48});
        grid.Prepare();
        std::set<std::pair<int, int>> seen;
        for (int n = 0; n < grid.CellCount; ++n) {
            const Point cell = grid.WalkCell(n);
            ASSERT_TRUE(cell.x >= 0 && cell.x < grid.Columns && cell.y >= 0 && cell.y < grid.Rows);
            seen.insert({cell.x, cell.y});
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(grid.CellCount)) << index;
        grid.ApplyProgress(grid.Total());
        EXPECT_TRUE(Within(Region::FromRect(0, 0, 64, 48), grid.Region)) << index;
    }
}

TEST(SpiralOrder, VisitsEveryCellOnceInwardsFromTheTopLeft) {
    const std::vector<Point> order = SpiralOrder(41, 41);
    ASSERT_EQ(order.size(), 1681u);
    std::set<std::pair<int, int>> seen;
    for (const Point& p : order) {
        ASSERT_TRUE(p.x >= 0 && p.x < 41 && p.y >= 0 && p.y < 41);
        seen.insert({p.x, p.y});
    }
    EXPECT_EQ(seen.size(), 1681u);
    // Down column 0, right along row 40, up column 40, left along row 0 to
    // column 1, then down column 1 to row 39.
    struct Turn {
        size_t at;
        Point cell;
    };
    const Turn turns[] = {{0, {0, 0}},    {40, {0, 40}},  {80, {40, 40}},
                          {120, {40, 0}}, {159, {1, 0}},  {160, {1, 1}},
                          {198, {1, 39}}, {199, {2, 39}}, {1680, {20, 20}}};
    for (const Turn& t : turns)
        EXPECT_EQ(order[t.at], t.cell) << "at " << t.at;

    // Grids that are not square, and empty ones.
    EXPECT_EQ(SpiralOrder(3, 2),
              (std::vector<Point>{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}, {1, 0}}));
    EXPECT_EQ(SpiralOrder(2, 3),
              (std::vector<Point>{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}, {1, 0}}));
    EXPECT_EQ(SpiralOrder(1, 1), (std::vector<Point>{{0, 0}}));
    EXPECT_TRUE(SpiralOrder(0, 5).empty());
}

TEST(SpiralTransition, CellsAddedRoundToTheNearestWholeNumber) {
    // 1024 x 768: cells of 24 x 18; the first cells run down column 0.
    struct Case {
        double p;
        int cells;
    };
    const Case cases[] = {{0.4, 0}, {0.5, 1}, {3.4, 3}, {3.5, 4}, {40.6, 41}};
    for (const Case& c : cases) {
        CSpiralTransition spiral(17, Rect{0, 0, 1024, 768});
        spiral.Prepare();
        spiral.ApplyProgress(c.p);
        const Region expected = c.cells <= 40 ? Region::FromRect(0, 0, 24, 18 * c.cells)
                                              : Region::FromRect(0, 0, 24, 768);
        EXPECT_EQ(spiral.Region, expected) << c.p;
    }
}

TEST(SpiralTransition, InwardSpiralWidensItsLastColumnAndRowOutwardOneDoesNot) {
    const int w = 1024, h = 768;  // 41 cells of 24 x 18 leave 40 columns and 30 rows
    // 17: cell (39, 40) reaches to the bottom edge; (40, 40), the 81st, to the corner.
    CSpiralTransition in(17, Rect{0, 0, w, h});
    in.Prepare();
    in.ApplyProgress(80);
    EXPECT_TRUE(in.Region.Contains(950, 767));
    EXPECT_FALSE(in.Region.Contains(w - 1, h - 1));
    in.ApplyProgress(81);
    EXPECT_TRUE(in.Region.Contains(w - 1, h - 1));
    in.ApplyProgress(in.Total());
    EXPECT_EQ(in.Region, Region::FromRect(0, 0, w, h));

    // 18: the centre first; at the total every cell is in, but the strips right of
    // column 40 and below row 40 still show the source.
    CSpiralTransition out(18, Rect{0, 0, w, h});
    out.Prepare();
    out.ApplyProgress(1);
    EXPECT_EQ(out.Region, Region::FromRect(20 * 24, 20 * 18, 21 * 24, 21 * 18));
    out.ApplyProgress(out.Total());
    EXPECT_EQ(out.Region, Region::FromRect(0, 0, 41 * 24, 41 * 18));
}

TEST(BlindsTransition, StripSizesAndCounts) {
    struct Case {
        int index, w, h;
        int stripSize, stripCount;
        double total;
    };
    const Case cases[] = {
        // 768 / (1024 / 10) = 7; (int) (769 / 7 + 0.5) = 110.
        {19, 1024, 768, 7, 110, 7},
        // 1024 / 102 = 10; (int) (1025 / 10 + 0.5) = 103.
        {20, 1024, 768, 10, 103, 10},
        // 768 / (1024 / 15) = 11; 768 / 11 + 1 = 70; growth 11 / 2 = 5.
        {21, 1024, 768, 11, 70, 5},
        {22, 1024, 768, 15, 69, 7},
        {19, 1920, 1080, 5, 216, 5},
        // Far too flat for a tenth: one-pixel strips instead of a division by 0.
        {19, 1000, 5, 1, 6, 1},
        {22, 8, 8, 8, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " on " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        CBlindsTransition blinds(c.index, Rect{0, 0, c.w, c.h});
        blinds.Prepare();
        EXPECT_EQ(blinds.StripSize, c.stripSize);
        EXPECT_EQ(blinds.StripCount, c.stripCount);
        EXPECT_EQ(blinds.Total(), c.total);
        EXPECT_GE(blinds.StripSize * blinds.StripCount, c.index % 2 ? c.h : c.w);
    }
}

TEST(BlindsTransition, StripsGrowFromTheirLines) {
    const int w = 1024, h = 768;
    // 19: every strip of 7 rows shows its first 3.
    CBlindsTransition down(19, Rect{0, 0, w, h});
    down.Prepare();
    down.ApplyProgress(3.9);
    for (int y = 0; y < h; ++y) {
        ASSERT_EQ(down.Region.Contains(0, y), y % 7 < 3) << y;
        ASSERT_EQ(down.Region.Contains(w - 1, y), y % 7 < 3) << y;
    }
    // 20: columns likewise.
    CBlindsTransition across(20, Rect{0, 0, w, h});
    across.Prepare();
    across.ApplyProgress(4);
    for (int x = 0; x < w; ++x)
        ASSERT_EQ(across.Region.Contains(x, h / 2), x % 10 < 4) << x;

    // 21, strip size 11, opens 5 rows each way from its 70 lines: at the total
    // one row between the strips still shows the source, and so do the rows
    // below the last strip (764 on), until the last step.
    CBlindsTransition both(21, Rect{0, 0, w, h});
    both.Prepare();
    both.ApplyProgress(both.Total());
    for (int y = 0; y < h; ++y)
        ASSERT_EQ(both.Region.Contains(100, y), y % 11 != 5 && y < 764) << y;
}

TEST(ScatterWipeTransition, CellsAndFrontOnAScreen) {
    const int w = 1024, h = 768;
    CScatterWipeTransition wipe(23, Rect{0, 0, w, h});
    wipe.Prepare();
    // c = 102: cells of (1024 / 102) / 2 = 5 by (768 / 102) / 2 = 3.
    EXPECT_EQ(wipe.CellWidth, 5);
    EXPECT_EQ(wipe.CellHeight, 3);
    EXPECT_EQ(wipe.Columns, 205);
    EXPECT_EQ(wipe.Rows, 256);

    // The solid part behind the front, and cells only in the six columns (rows)
    // at the front: ahead of it for 23 and 24, behind it for 25 and 26.
    struct Case {
        int index;
        double p;
        Rect solid;
        Rect scatter;
    };
    const Case cases[] = {
        {23, 300, {0, 0, 300, h}, {300, 0, 330, h}},
        {25, 300, {724, 0, w, h}, {699, 0, 729, h}},
        // The last column of cells reaches one pixel past the right edge.
        {24, 200, {0, 0, w, 200}, {0, 200, w + 1, 218}},
        {26, 200, {0, 568, w, h}, {0, 553, w + 1, 571}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CScatterWipeTransition effect(c.index, Rect{0, 0, w, h});
        effect.Prepare();
        effect.ApplyProgress(c.p);
        const Region solid = Region::FromRect(c.solid);
        Region band;
        band.Combine(Region::FromRect(c.scatter), solid, RegionOp::Diff);
        EXPECT_TRUE(Within(solid, effect.Region));
        Region scattered;
        scattered.Combine(effect.Region, solid, RegionOp::Diff);
        EXPECT_TRUE(Within(scattered, band));
        // Half the cells of a column (row) are drawn for each, some of them twice.
        EXPECT_GT(Area(scattered), Area(band) / 4);
        EXPECT_LT(Area(scattered), Area(band) * 3 / 4);
    }
}

TEST(ScatterWipeTransition, DrawsOneNumberPerCell) {
    // 23 on 1024 x 768: 6 columns of 256 / 2 = 128 cells; 24: 6 rows of 102.
    struct Case {
        int index;
        int draws;
    };
    for (const Case c : {Case{23, 6 * 128}, Case{24, 6 * 102}}) {
        CScatterWipeTransition wipe(c.index, Rect{0, 0, 1024, 768});
        wipe.Prepare();
        CrtSrand(1);
        wipe.ApplyProgress(100);
        CrtRandom expected(1);
        for (int i = 0; i < c.draws; ++i)
            expected.Next();
        EXPECT_EQ(CrtRand(), expected.Next()) << c.index;
    }
}

// Runs a transition of `index` by its own steps on a new thread, as a runner
// would, and returns Region after every step.
std::vector<Region> RegionsOnANewThread(int index, int w, int h) {
    std::vector<Region> regions;
    std::thread runner([&] {
        ManualClock clock(100);
        SetShowClock(&clock);
        std::unique_ptr<CRegionTransition> effect;
        if (index == 39)
            effect = std::make_unique<CDissolveTransition>(Rect{0, 0, w, h});
        else
            effect = std::make_unique<CScatterWipeTransition>(index, Rect{0, 0, w, h});
        effect->Duration = 1;
        for (int running = effect->Step(); running; running = effect->Step()) {
            regions.push_back(effect->Region);
            clock.Advance(70);
        }
        SetShowClock(nullptr);
    });
    runner.join();
    return regions;
}

TEST(RandomRegionTransitions, RepeatFromRunnerToRunner) {
    // Each runner thread's generator starts from seed 1, whatever other threads
    // drew before, so the scatter and the dissolve repeat from transition to
    // transition.
    for (int index : {23, 24, 25, 26, 39}) {
        SCOPED_TRACE(index);
        const std::vector<Region> first = RegionsOnANewThread(index, 160, 120);
        for (int i = 0; i < 50; ++i)
            CrtRand();
        const std::vector<Region> second = RegionsOnANewThread(index, 160, 120);
        ASSERT_EQ(first.size(), 15u);
        EXPECT_EQ(first, second);
        EXPECT_NE(first[3], first[4]);
    }
}

TEST(DissolveTransition, SizesOnAScreen) {
    CDissolveTransition dissolve(Rect{0, 0, 1024, 768});
    dissolve.Prepare();
    EXPECT_EQ(dissolve.Columns, 103);
    EXPECT_EQ(dissolve.Rows, 77);
    EXPECT_EQ(dissolve.CellCount, 103 * 77);
    EXPECT_EQ(dissolve.Total(), 103 * 77);
    EXPECT_EQ(dissolve.CellStates.size(), 103u * 77u);
    EXPECT_TRUE(dissolve.Region.IsEmpty());
}

TEST(DissolveTransition, NeverAddsACellTwice) {
    // 205 x 143: 21 x 15 cells, the last column and row reaching past the edge.
    const int w = 205, h = 143;
    ManualClock clock(0);
    SetShowClock(&clock);
    CrtSrand(1);
    CDissolveTransition dissolve(Rect{0, 0, w, h});
    dissolve.Duration = 3;
    ASSERT_EQ(dissolve.Step(), 1);
    ASSERT_EQ(dissolve.CellCount, 21 * 15);
    // Uneven steps, as a loaded machine makes them, up to the very last cell.
    const uint32_t ticks[] = {10, 80, 81, 500, 1300, 1301, 2100, 2800, 2990, 2999};
    for (uint32_t tick : ticks) {
        SCOPED_TRACE(tick);
        clock.SetTick(tick);
        const Region before = dissolve.Region;
        ASSERT_EQ(dissolve.Step(), 1);
        const int shown = static_cast<int>(dissolve.Progress);
        EXPECT_EQ(dissolve.ShownCount, shown);
        int states[3] = {0, 0, 0};
        for (int s : dissolve.CellStates)
            ++states[s];
        EXPECT_EQ(states[CDissolveTransition::kShown], shown);
        EXPECT_EQ(states[CDissolveTransition::kChosen], 0);
        // Every shown cell adds its 100 pixels: none was added twice, and the
        // cells of earlier steps are still there.
        EXPECT_EQ(Area(dissolve.Region), 100LL * shown);
        EXPECT_TRUE(Within(before, dissolve.Region));
    }
    EXPECT_EQ(dissolve.ShownCount, dissolve.CellCount - 1);

    // The step at the end adds no cell: it shows the whole area.
    clock.SetTick(3000);
    EXPECT_EQ(dissolve.Step(), 0);
    EXPECT_EQ(dissolve.ShownCount, dissolve.CellCount - 1);
    EXPECT_EQ(dissolve.Region, Region::FromRect(0, 0, w, h));
    SetShowClock(nullptr);
}

TEST(DissolveTransition, EndingEarlyJumpsToTheWholeTarget) {
    ManualClock clock(0);
    SetShowClock(&clock);
    CDissolveTransition dissolve(Rect{0, 0, 640, 480});
    dissolve.Duration = 1;
    dissolve.Step();
    clock.SetTick(140);
    dissolve.Step();
    EXPECT_LT(dissolve.ShownCount, dissolve.CellCount / 4);
    clock.SetTick(5000);  // the runner was held up past the end
    EXPECT_EQ(dissolve.Step(), 0);
    EXPECT_EQ(dissolve.Region, Region::FromRect(0, 0, 640, 480));
    SetShowClock(nullptr);
}

}  // namespace
}  // namespace glowmere
