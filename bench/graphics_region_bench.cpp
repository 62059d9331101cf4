// Region work of the region transitions: the spiral's 1,681 cells added one by
// one, the dissolve's scattered cells, sweep polygons at 4K, polygons with a vertex
// far off the screen, and a full-screen copy clipped through the spiral region.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "runtime/base/crt_random.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/region.h"

namespace glowmere {
namespace {

constexpr int kW = 1920, kH = 1080, kCells = 41;

// Cells in spiral order (down the first column, along the bottom, up, back...),
// the first `count` of them.
Region Spiral(int count) {
    const int cw = kW / kCells + 1, ch = kH / kCells + 1;
    std::vector<std::vector<bool>> seen(kCells, std::vector<bool>(kCells));
    int c = 0, r = 0, dc = 0, dr = 1;
    Region region;
    for (int i = 0; i < count; ++i) {
        seen[c][r] = true;
        region.UnionRect(Rect::FromXYWH(c * cw, r * ch, cw, ch));
        int nc = c + dc, nr = r + dr;
        if (nc < 0 || nr < 0 || nc >= kCells || nr >= kCells || seen[nc][nr]) {
            const int t = dc;  // turn: down -> right -> up -> left
            dc = dr;
            dr = -t;
            nc = c + dc;
            nr = r + dr;
        }
        c = nc;
        r = nr;
    }
    return region;
}

// The same grid with a one-pixel gap around every cell, so each of the 1,681
// cells stays a rectangle of its own: the worst case for a clip of this grid.
Region SeparateCells() {
    const int cw = kW / kCells, ch = kH / kCells;
    Region region;
    for (int c = 0; c < kCells; ++c)
        for (int r = 0; r < kCells; ++r)
            region.UnionRect(Rect::FromXYWH(c * cw, r * ch, cw - 1, ch - 1));
    return region;
}

void BuildSeparateCells(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(SeparateCells());
    state.counters["rects"] = static_cast<double>(SeparateCells().RectCount());
}

void BuildSpiral(benchmark::State& state) {
    const int count = state.range(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Spiral(count));
    state.counters["rects"] = static_cast<double>(Spiral(count).RectCount());
}

// Random 10 x 10 cells, as the dissolve adds them.
void BuildScattered(benchmark::State& state) {
    const int count = state.range(0);
    for (auto _ : state) {
        CrtRandom rnd(1);
        Region region;
        for (int i = 0; i < count; ++i)
            region.UnionRect(
                Rect::FromXYWH((rnd.Next() % 192) * 10, (rnd.Next() % 108) * 10, 10, 10));
        benchmark::DoNotOptimize(region);
        state.counters["rects"] = static_cast<double>(region.RectCount());
    }
}

// A clock-sweep polygon at 3840 x 2160 with a far vertex near a quarter turn,
// xor'd with a diamond.
void SweepPolygon(benchmark::State& state) {
    const int w = 3840, h = 2160;
    for (auto _ : state) {
        const double t = std::tan(1.5707);
        const std::vector<Point> sweep{{w / 2, h / 2},
                                       {w, h / 2},
                                       {w, h},
                                       {0, h},
                                       {ClampToInt(w / 2 - t * h), ClampToInt(-t * w)}};
        Region r = Region::FromPolygon(sweep);
        const std::vector<Point> diamond{{w / 2, 0}, {w, h / 2}, {w / 2, h}, {0, h / 2}};
        r.Combine(Region::FromPolygon(diamond), RegionOp::Xor);
        benchmark::DoNotOptimize(r);
    }
}

// A triangle with a vertex far outside any screen (1e9 and 1e300 clamped to int),
// as a sweep's corner near a quarter turn can make: scanned only as far as the
// scan limit, so it costs no more than a polygon of that size.
void FarVertexPolygon(benchmark::State& state) {
    const double far = state.range(0) > 0 ? 1e300 : 1e9;
    const std::vector<Point> triangle{{100, 50}, {200, 50}, {ClampToInt(far), ClampToInt(far)}};
    for (auto _ : state)
        benchmark::DoNotOptimize(Region::FromPolygon(triangle));
    state.SetLabel("goal: < 100 ms");
}

void ClippedCopy(benchmark::State& state) {
    const Region clip = state.range(0) > 0 ? Spiral(state.range(0)) : SeparateCells();
    CDisplayDib src, target;
    src.Create(kW, kH);
    target.Create(kW, kH);
    DrawContext dc(target);
    dc.SetClip(clip);
    for (auto _ : state) {
        dc.StretchCopy(0, 0, kW, kH, src, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    state.counters["rects"] = static_cast<double>(clip.RectCount());
}

BENCHMARK(BuildSpiral)->Arg(840)->Arg(1681)->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildSeparateCells)->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildScattered)->Arg(1681)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SweepPolygon)->Unit(benchmark::kMicrosecond);
// Argument: 0 for a vertex at 1e9, 1 for one at 1e300.
BENCHMARK(FarVertexPolygon)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Argument: spiral cells, or 0 for the 1,681 separate cells.
BENCHMARK(ClippedCopy)->Arg(840)->Arg(1681)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glowmere
