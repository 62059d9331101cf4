// Time of one transition frame (Draw) per moving-bitmap effect, at 1920 x 1080
// and 3840 x 2160, beside a memcpy of one full frame in the same run. Frames are
// drawn at mid-transition, where the effects paint the most pieces.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "runtime/base/crt_random.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/transitions/transition_factory.h"

namespace {

using namespace glowmere;

struct Pictures {
    Pictures(int w, int h) {
        source.Create(w, h);
        target.Create(w, h);
        frame.Create(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                source.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 7 + y));
                target.SetPixel(x, y, 0xFF800000u | static_cast<uint32_t>(x + y * 3));
            }
    }
    CDisplayDib source, target, frame;
};

Pictures& PicturesFor(int w, int /*h*/) {
    static Pictures hd(1920, 1080);
    static Pictures uhd(3840, 2160);
    return w == 1920 ? hd : uhd;
}

void BM_FullFrameMemcpy(benchmark::State& state) {
    Pictures& p = PicturesFor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const size_t bytes = p.source.GetStride() * p.source.GetHeight();
    for (auto _ : state) {
        std::memcpy(p.frame.GetBits(), p.source.GetBits(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// For reference: one squeeze of the whole picture into half the width, the
// dominant part of the squeezing effects' frames.
void BM_SqueezeToHalfWidth(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    Pictures& p = PicturesFor(w, h);
    DrawContext dc(p.frame);
    for (auto _ : state) {
        dc.StretchCopy(w / 2, 0, w - w / 2, h, p.target, 0, 0, w, h);
        benchmark::ClobberMemory();
    }
}

void BM_TransitionDraw(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    const int w = static_cast<int>(state.range(1));
    const int h = static_cast<int>(state.range(2));
    Pictures& p = PicturesFor(w, h);
    CrtRandom random(1);
    auto effect = NewTransitionEffect(index, Rect{0, 0, w, h}, &p.target, random);
    effect->Prepare();
    effect->Running = 1;
    effect->ApplyProgress(effect->Total() * 0.5);
    DrawContext dc(p.frame);
    for (auto _ : state) {
        effect->Draw(dc, p.source, p.target);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * p.frame.GetStride() * p.frame.GetHeight()));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}

void Effects(benchmark::internal::Benchmark* b) {
    for (int index : {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                      27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 60, 61}) {
        b->Args({index, 1920, 1080})->Args({index, 3840, 2160});
    }
    b->ArgNames({"index", "w", "h"})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_FullFrameMemcpy)->Apply(Sizes);
BENCHMARK(BM_SqueezeToHalfWidth)->Apply(Sizes);
BENCHMARK(BM_TransitionDraw)->Apply(Effects);
BENCHMARK_MAIN();
