// Time of one transition frame (Draw) per moving-bitmap effect, at 1920 x 1080
// and 3840 x 2160, beside a memcpy of one full frame in the same run. Frames are
// drawn at mid-transition, where the effects paint the most pieces.
//
// For the region effects, one step plus one frame at 1920 x 1080: the step that
// builds the region (on the runner thread, every 70 ms) and the Draw that paints
// through it (in the repaint). Measured on the last step before the clock's end,
// where the accumulating effects (grids, spirals, the dissolve) hold the most
// cells and the sweeps the most corners, for a one-second transition (the
// largest steps: the dissolve adds a fourteenth of its 20736 cells) and a
// five-second one. The goal: every index well within one 70 ms step.
#include <benchmark/benchmark.h>

#include <chrono>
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

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_RegionStepAndDraw(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kW = 1920, kH = 1080;
    constexpr double kStepMs = 70.0;
    const int index = static_cast<int>(state.range(0));
    const double durationMs = 1000.0 * static_cast<double>(state.range(1));
    Pictures& p = PicturesFor(kW, kH);
    DrawContext dc(p.frame);
    double stepMs = 0, drawMs = 0;
    for (auto _ : state) {
        // The effect as its steps have brought it to the last step but one,
        // replayed outside the timing.
        state.PauseTiming();
        CrtSrand(1);
        CrtRandom uiRandom(1);
        auto effect = NewTransitionEffect(index, Rect{0, 0, kW, kH}, &p.target, uiRandom);
        effect->Prepare();
        effect->Running = 1;
        const double total = effect->Total();
        const int lastStep = static_cast<int>(durationMs / kStepMs);
        for (int k = 0; k < lastStep; ++k)
            effect->ApplyProgress(total * kStepMs * k / durationMs);
        const double last = total * kStepMs * lastStep / durationMs;
        state.ResumeTiming();

        const Clock::time_point start = Clock::now();
        effect->ApplyProgress(last);
        const Clock::time_point stepped = Clock::now();
        effect->Draw(dc, p.source, p.target);
        benchmark::ClobberMemory();
        const Clock::time_point drawn = Clock::now();
        stepMs += Ms(stepped - start);
        drawMs += Ms(drawn - stepped);

        state.PauseTiming();
        effect.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["step_ms"] = stepMs / n;
    state.counters["draw_ms"] = drawMs / n;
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

void RegionEffects(benchmark::internal::Benchmark* b) {
    for (int index = 15; index <= 62; ++index) {
        if ((index < 27 || index > 38) && index != 60 && index != 61)
            b->Args({index, 1})->Args({index, 5});
    }
    b->ArgNames({"index", "seconds"})->Unit(benchmark::kMillisecond)->Iterations(20);
}

}  // namespace

BENCHMARK(BM_FullFrameMemcpy)->Apply(Sizes);
BENCHMARK(BM_SqueezeToHalfWidth)->Apply(Sizes);
BENCHMARK(BM_TransitionDraw)->Apply(Effects);
BENCHMARK(BM_RegionStepAndDraw)->Apply(RegionEffects);
BENCHMARK_MAIN();
