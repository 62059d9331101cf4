// Time of one step plus one frame of every region effect at 1920 x 1080: the
// step that builds the region (on the runner thread, every 70 ms) and the Draw
// that paints through it (in the repaint). Measured on the last step before the
// clock's end, where the accumulating effects (grids, spirals, the dissolve) hold
// the most cells and the sweeps the most corners, for a one-second transition
// (the largest steps: the dissolve adds a fourteenth of its 20736 cells) and a
// five-second one. The goal: every index well within one 70 ms step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "runtime/base/crt_random.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/transitions/transition_factory.h"

namespace {

using namespace glowmere;
using Clock = std::chrono::steady_clock;

constexpr int kW = 1920;
constexpr int kH = 1080;
constexpr double kStepMs = 70.0;

struct Pictures {
    Pictures() {
        source.Create(kW, kH);
        target.Create(kW, kH);
        frame.Create(kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                source.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 7 + y));
                target.SetPixel(x, y, 0xFF800000u | static_cast<uint32_t>(x + y * 3));
            }
    }
    CDisplayDib source, target, frame;
};

Pictures& SharedPictures() {
    static Pictures pictures;
    return pictures;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_RegionStepAndDraw(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    const double durationMs = 1000.0 * static_cast<double>(state.range(1));
    Pictures& p = SharedPictures();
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

void RegionEffects(benchmark::internal::Benchmark* b) {
    for (int index = 15; index <= 62; ++index) {
        if ((index >= 27 && index <= 38) || index == 60 || index == 61)
            continue;  // the moving effects: transitions_draw_bench
        b->Args({index, 1})->Args({index, 5});
    }
    b->ArgNames({"index", "seconds"})->Unit(benchmark::kMillisecond)->Iterations(20);
}

}  // namespace

BENCHMARK(BM_RegionStepAndDraw)->Apply(RegionEffects);
BENCHMARK_MAIN();
