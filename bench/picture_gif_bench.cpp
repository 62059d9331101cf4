// Frames of an animated GIF decoded per second: a 100-frame 640x480 animation
// loaded into the animated picture control (walk, split, decode every frame).
#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/pictures/animated_picture.h"
#include "tests/unit/imaging/picture_fixtures.h"

using namespace glowmere;

namespace {

constexpr int kW = 640, kH = 480, kFrames = 100;

// Every frame is a full 640x480 image: a band pattern that moves from frame to
// frame, with a speckle so the LZW data is not trivially small.
const std::vector<uint8_t>& AnimatedGif() {
    static const std::vector<uint8_t> gif = [] {
        fixtures::GifSpec desc;
        desc.width = kW;
        desc.height = kH;
        desc.palette.clear();
        for (uint32_t i = 0; i < 256; ++i)
            desc.palette.push_back((i << 16) | ((255 - i) << 8) | (i * 7 & 0xFF));
        uint32_t seed = 99;
        for (int f = 0; f < kFrames; ++f) {
            fixtures::GifFrameSpec frame = fixtures::SolidFrame(0, 0, kW, kH, 0, 4, 1);
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < kW; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    const int speckle = (seed >> 28) == 0 ? static_cast<int>(seed >> 20 & 15) : 0;
                    frame.indices[static_cast<size_t>(y) * kW + x] =
                        static_cast<uint8_t>(((x + 3 * f) / 16 + (y - 2 * f) / 24) * 9 + speckle);
                }
            }
            desc.frames.push_back(std::move(frame));
        }
        return fixtures::MakeGif(desc);
    }();
    return gif;
}

void BM_AnimatedGifLoad(benchmark::State& state) {
    const std::vector<uint8_t>& gif = AnimatedGif();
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

}  // namespace

BENCHMARK_MAIN();
