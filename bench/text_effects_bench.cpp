// Costs of the text effects per show tick, with the real Qt drawer: token
// expansion, one frame's text draw, a whole Interlace run in its largest cell
// pattern, measuring a message letter by letter for Flying letters, and long
// messages: the start and one frame of 20,000 flying letters, and one frame of a
// turned 10,000-character message.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <ctime>

#include "bench/scratch_folder.h"
#include "platform/qt/qt_text_drawer.h"
#include "platform/qt/qt_text_services.h"
#include "runtime/base/show_clock.h"
#include "runtime/text/date_time_tokens.h"
#include "runtime/text/txt_flying_letters_effect.h"
#include "runtime/text/txt_interlace_effect.h"
#include "runtime/text/txt_static_effect.h"

namespace {

using namespace glowmere;

// The drawer every message here is drawn with, made once the application exists.
TextDrawer* Drawer() {
    static QtTextDrawer drawer;
    return &drawer;
}

void BM_ExpandDateTimeTokens(benchmark::State& state) {
    std::tm t{};
    t.tm_year = 104;
    t.tm_mday = 5;
    t.tm_hour = 15;
    const std::string text = "Today is ##DDDD, ##MMMM ##D, ##YYYY - $$H:$$MM:$$SS $$TT";
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpandDateTimeTokens(text, false, t));
}
BENCHMARK(BM_ExpandDateTimeTokens);

// A Static Text message started on a full-HD frame and stepped to its place.
void StartStatic(CTxtStaticEffect& e, DrawContext& dc, const TextParams& p,
                 const std::string& text) {
    e.SetParams(p, text, "Arial");
    e.Start(dc, 0, 0, 1920, 1080, 120);
    e.Step(dc);
}

// One tick's Draw of a two-line message into a full-HD frame.
void BM_DrawStaticMessage(benchmark::State& state) {
    CDisplayDib frame;
    frame.Create(1920, 1080);
    DrawContext dc(frame);
    CTxtStaticEffect e;
    e.SetDrawer(Drawer());
    TextParams p;
    p.Flags = 0x2200;
    p.Height = static_cast<int>(-state.range(0));
    StartStatic(e, dc, p, "Glowmere screen saver\\n$$H:$$MM:$$SS");
    for (auto _ : state)
        e.Draw(dc);
}
BENCHMARK(BM_DrawStaticMessage)->Arg(29)->Arg(120);

// A full Interlace run of a large text in cells (6000 of them), stepped at the
// show's 120 ms period over 10 s: region work of every step plus each Draw.
void BM_InterlacePointsRun(benchmark::State& state) {
    CDisplayDib frame;
    frame.Create(1920, 1080);
    DrawContext dc(frame);
    ManualClock clock;
    SetShowClock(&clock);
    for (auto _ : state) {
        CTxtInterlaceEffect e;
        e.SetDrawer(Drawer());
        TextParams p;
        p.Flags = 0x2204;
        p.Height = -96;
        p.Duration = 10000;
        e.SetParams(p, "Glowmere interlace", "Arial");
        clock.SetTick(0);
        e.Start(dc, 0, 0, 1920, 1080, 120);
        for (uint32_t ms = 0; e.Step(dc); ms += 120) {
            e.Draw(dc);
            clock.SetTick(ms + 120);
        }
        benchmark::DoNotOptimize(e.ShownCount);
    }
    SetShowClock(nullptr);
}
BENCHMARK(BM_InterlacePointsRun)->Unit(benchmark::kMillisecond);

// Measuring every letter's place for a message of n characters on one line.
void BM_FlyingLettersPositions(benchmark::State& state) {
    CDisplayDib frame;
    frame.Create(64, 64);
    DrawContext dc(frame);
    CTxtFlyingLettersEffect e;
    e.SetDrawer(Drawer());
    e.SetParams(TextParams{}, std::string(static_cast<size_t>(state.range(0)), 'm'), "Arial");
    for (auto _ : state)
        benchmark::DoNotOptimize(e.BuildLetterPositions(dc));
}
BENCHMARK(BM_FlyingLettersPositions)->Arg(20)->Arg(200)->Arg(20000)->Unit(benchmark::kMillisecond);

// `chars` characters in all, in lines of `lineLength` letters (0: one line).
std::string LongMessage(int64_t chars, int64_t lineLength) {
    std::string text;
    for (int64_t i = 0; i < chars; ++i) {
        const bool lineEnd = lineLength > 0 && i % (lineLength + 1) == lineLength;
        text += lineEnd ? '\n' : static_cast<char>('a' + i % 26);
    }
    return text;
}

// Start of a Flying letters message of n characters (font, measuring, every
// letter's place), then one tick (Step and Draw) half-way through its run.
void BM_FlyingLettersLong(benchmark::State& state) {
    CDisplayDib frame;
    frame.Create(1920, 1080);
    DrawContext dc(frame);
    ManualClock clock;
    SetShowClock(&clock);
    const std::string text = LongMessage(state.range(0), state.range(2));
    TextParams p;
    p.Flags = 0x1101;
    p.Duration = 10000;
    const bool frameOnly = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        CTxtFlyingLettersEffect e;
        e.SetDrawer(Drawer());
        e.SetParams(p, text, "Arial");
        clock.SetTick(0);
        if (frameOnly) {
            e.Start(dc, 0, 0, 1920, 1080, 120);
            clock.SetTick(5000);
            state.ResumeTiming();
            e.Step(dc);
            e.Draw(dc);
        } else {
            state.ResumeTiming();
            e.Start(dc, 0, 0, 1920, 1080, 120);
        }
    }
    SetShowClock(nullptr);
}
BENCHMARK(BM_FlyingLettersLong)
    ->ArgNames({"chars", "frame", "line"})
    ->Args({20000, 0, 0})
    ->Args({20000, 1, 0})
    ->Args({20000, 0, 80})
    ->Args({20000, 1, 80})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One frame's Draw of a message turned by 45 degrees.
void BM_TurnedMessageFrame(benchmark::State& state) {
    CDisplayDib frame;
    frame.Create(1920, 1080);
    DrawContext dc(frame);
    CTxtStaticEffect e;
    e.SetDrawer(Drawer());
    TextParams p;
    p.Flags = 0x1100;
    p.Orientation = 450;
    StartStatic(e, dc, p, LongMessage(state.range(0), state.range(1)));
    for (auto _ : state)
        e.Draw(dc);
}
BENCHMARK(BM_TurnedMessageFrame)
    ->ArgNames({"chars", "line"})
    ->Args({10000, 0})
    ->Args({10000, 80})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "text_effects_bench";
    char* qtArgv[] = {name, nullptr};
    const auto qtRuntime = bench::QtRuntimeFolder();
    QGuiApplication app(qtArgc, qtArgv);
    InstallQtTextServices();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveQtTextServices();
    return 0;
}
