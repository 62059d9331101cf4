// Full-screen stretched copies against a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/draw_context.h"

namespace glowmere {
namespace {

// Seeds with 12345 so every run draws the same pixels. Each step of the linear congruential
// generator gives one pixel: the top 24 bits of the state become the colour, and 0xFF000000 makes
// it opaque.
CDisplayDib Noise(int w, int h) {
    CDisplayDib d;
    d.Create(w, h);
    uint32_t s = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s = s * 1664525u + 1013904223u;
            d.SetPixel(x, y, 0xFF000000u | (s >> 8));
        }
    return d;
}

void Memcpy(benchmark::State& state) {
    // One 32-bit frame, e.g. 1920 × 1080 × 4 = 8,294,400 bytes.
    const size_t bytes = static_cast<size_t>(state.range(0)) * state.range(1) * 4;
    std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        // Forces the copied bytes to count as written, so the copy cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

// Arguments: target width, height, source width, height.
void StretchCopy(benchmark::State& state) {
    const int w = state.range(0), h = state.range(1);
    const int sw = state.range(2), sh = state.range(3);
    // The source is built outside the timed loop; only the stretch is measured.
    const CDisplayDib src = Noise(sw, sh);
    CDisplayDib target;
    target.Create(w, h);
    DrawContext dc(target);
    for (auto _ : state) {
        dc.StretchCopy(0, 0, w, h, src, 0, 0, sw, sh);
        benchmark::DoNotOptimize(target.GetBits());
        benchmark::ClobberMemory();
    }
    // Bytes are counted at the target size, so each stretch compares directly with Memcpy of the
    // same frame.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 4);
}

// The two sizes match the targets of StretchCopy.
BENCHMARK(Memcpy)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(StretchCopy)
    ->ArgNames({"w", "h", "sw", "sh"})
    ->Args({1920, 1080, 1920, 1080})  // unstretched
    ->Args({3840, 2160, 3840, 2160})
    ->Args({1920, 1080, 1280, 720})  // enlarge
    ->Args({3840, 2160, 1920, 1080})
    ->Args({1920, 1080, 3840, 2160})  // squeeze
    ->Args({3840, 2160, 5000, 3000})
    ->Args({1920, 1080, 1920, 540})  // one axis only
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glowmere
