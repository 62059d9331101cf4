// Animated GIFs in the animated picture control: frames decoded per second for a
// 100-frame 640x480 animation, and the time and the memory a 100-frame 1920x1080
// animation takes to load (peak resident memory during the load, and what the
// control keeps afterwards).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/pictures/animated_picture.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"

using namespace glowmere;

namespace {

constexpr int kFrames = 100;

// A band pattern that moves from frame to frame, with a speckle so the LZW data is
// not trivially small. With `distinct` 0 every frame is a copy of the first (only
// encoded once).
std::vector<uint8_t> MakeAnimation(int w, int h, int distinct) {
    fixtures::GifSpec desc;
    desc.width = w;
    desc.height = h;
    desc.palette.clear();
    for (uint32_t i = 0; i < 256; ++i)
        desc.palette.push_back((i << 16) | ((255 - i) << 8) | (i * 7 & 0xFF));
    uint32_t seed = 99;
    for (int f = 0; f < (distinct ? distinct : 1); ++f) {
        fixtures::GifFrameSpec frame = fixtures::SolidFrame(0, 0, w, h, 0, 4, 1);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int speckle = (seed >> 28) == 0 ? static_cast<int>(seed >> 20 & 15) : 0;
                frame.indices[static_cast<size_t>(y) * w + x] =
                    static_cast<uint8_t>(((x + 3 * f) / 16 + (y - 2 * f) / 24) * 9 + speckle);
            }
        }
        desc.frames.push_back(std::move(frame));
    }
    const std::vector<uint8_t> gif = fixtures::MakeGif(desc);
    return distinct ? gif : fixtures::RepeatFrame(gif, kFrames);
}

// Resident memory of this process from /proc/self/status, in KiB ("VmRSS",
// "VmHWM").
long StatusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string name;
    long value = 0;
    while (status >> name) {
        if (name == key + ":") {
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// Starts a new peak of resident memory from what is resident now.
void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_AnimatedGifLoad(benchmark::State& state) {
    static const std::vector<uint8_t> gif = MakeAnimation(640, 480, kFrames);
    CAnimatedPicture control;
    for (auto _ : state) {
        if (!control.LoadFromMemory(gif) || control.GetFrames().size() != kFrames) {
            state.SkipWithError("load failed");
            break;
        }
    }
    state.counters["frames/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
    state.counters["gif_MiB"] = static_cast<double>(gif.size()) / 1048576.0;
}
BENCHMARK(BM_AnimatedGifLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullHdAnimationLoad(benchmark::State& state) {
    static const std::vector<uint8_t> gif = MakeAnimation(1920, 1080, 0);
    double peak = 0, kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CAnimatedPicture control;
        const long before = StatusKiB("VmRSS");
        ResetPeakResident();
        state.ResumeTiming();
        const bool ok = control.LoadFromMemory(gif) && control.GetFrames().size() == kFrames;
        state.PauseTiming();
        if (!ok) {
            state.SkipWithError("load failed");
            break;
        }
        peak = std::max(peak, (StatusKiB("VmHWM") - before) / 1024.0);
        kept = std::max(kept, (StatusKiB("VmRSS") - before) / 1024.0);
        control.Unload();
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peak;
    state.counters["kept_MiB"] = kept;
    state.counters["gif_MiB"] = static_cast<double>(gif.size()) / 1048576.0;
}
BENCHMARK(BM_FullHdAnimationLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
