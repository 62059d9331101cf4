// Gradient backgrounds and picture resizes at screen sizes.
#include <benchmark/benchmark.h>

#include "runtime/graphics/graphics_helpers.h"

namespace glowmere {
namespace {

// Redraws the same target every iteration with fixed colours and the fixed 33.0 argument.
void Gradient(benchmark::State& state) {
    const int w = state.range(0), h = state.range(1);
    CDisplayDib target;
    target.Create(w, h);
    DrawContext dc(target);
    for (auto _ : state) {
        MakeGradient(dc, 0, 0, w, h, RGB(10, 20, 200), RGB(250, 200, 0), 33.0);
        benchmark::ClobberMemory();
    }
}

void Resize(benchmark::State& state) {
    CDisplayDib src, dst;
    src.Create(state.range(0), state.range(1));
    // Filled once, outside the timing. At 6000 × 4000 the largest value is 5999 × 7 + 3999 × 13 =
    // 93,980, which stays below the alpha byte.
    for (int y = 0; y < src.GetHeight(); ++y)
        for (int x = 0; x < src.GetWidth(); ++x)
            src.SetPixel(x, y, 0xFF000000u | (x * 7 + y * 13));
    for (auto _ : state) {
        // `dst` is reused across iterations; arguments 2 and 3 give the output size.
        ResizeBilinear(src, state.range(2), state.range(3), dst);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(Gradient)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
// Reported in wall-clock time rather than CPU time.
BENCHMARK(Resize)
    ->ArgNames({"sw", "sh", "w", "h"})
    ->Args({6000, 4000, 1920, 1080})
    ->Args({6000, 4000, 3840, 2160})
    ->Args({1280, 720, 1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace glowmere
