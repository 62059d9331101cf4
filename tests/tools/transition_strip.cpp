// transition_strip: paints N frames of one transition effect side by side into a
// PNG, to look at an effect without running a show.
//
//   transition_strip INDEX FRAMES OUTPUT.png [WIDTH HEIGHT]
//
// The frames are evenly spaced over a one-second transition and come from the
// effect's own Step and Draw, driven by a hand-moved clock. Between frames the
// effect is stepped every 70 ms, as the runner steps it, so effects that build
// on their earlier steps (the sweeps, the dissolve) look as they do in a show.
// The first frame is the one after the first step, the last the final state.
#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/base/crt_random.h"
#include "runtime/base/show_clock.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/transitions/transition_factory.h"

namespace {

using namespace glowmere;

constexpr int kGap = 4;
constexpr uint32_t kStepMs = 70;  // the runner's step interval

// A cool picture with diagonal stripes and a grid, for the source.
CDisplayDib SourcePicture(int w, int h) {
    CDisplayDib dib;
    dib.Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool grid = x % 40 == 0 || y % 40 == 0;
            const bool stripe = ((x + y) / 12) % 2 == 0;
            const COLORREF c = grid     ? RGB(240, 240, 255)
                               : stripe ? RGB(30, 60, static_cast<uint8_t>(120 + y * 100 / h))
                                        : RGB(20, static_cast<uint8_t>(90 + x * 120 / w), 140);
            dib.SetPixel(x, y, PixelFromColor(c));
        }
    return dib;
}

// A warm picture with rings around the centre and a dark left column band, so
// mirrored and squeezed copies are easy to tell apart.
CDisplayDib TargetPicture(int w, int h) {
    CDisplayDib dib;
    dib.Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double r = std::hypot(x - w / 2.0, y - h / 2.0);
            const bool ring = static_cast<int>(r / 10) % 2 == 0;
            COLORREF c = ring ? RGB(250, static_cast<uint8_t>(150 + x * 100 / w), 40)
                              : RGB(200, 40, static_cast<uint8_t>(60 + y * 120 / h));
            if (x < w / 8)
                c = RGB(90, 20, 20);
            dib.SetPixel(x, y, PixelFromColor(c));
        }
    return dib;
}

int Usage() {
    std::fprintf(stderr, "usage: transition_strip INDEX FRAMES OUTPUT.png [WIDTH HEIGHT]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6)
        return Usage();
    const int index = std::atoi(argv[1]);
    const int frames = std::atoi(argv[2]);
    const std::string output = argv[3];
    const int w = argc == 6 ? std::atoi(argv[4]) : 320;
    const int h = argc == 6 ? std::atoi(argv[5]) : 200;
    if (index < 0 || index >= kTransitionCount || frames < 1 || frames > 200 || w < 1 || h < 1 ||
        w > 4000 || h > 4000) {
        return Usage();
    }
    const CDisplayDib source = SourcePicture(w, h);
    const CDisplayDib target = TargetPicture(w, h);
    CrtRandom random(1);
    auto effect = NewTransitionEffect(index, Rect{0, 0, w, h}, &target, random);
    if (!effect)
        return 1;
    effect->Duration = 1;

    ManualClock clock(0);
    SetShowClock(&clock);
    CDisplayDib strip;
    if (!strip.Create(frames * w + (frames - 1) * kGap, h))
        return 1;
    DrawContext stripDc(strip);
    CDisplayDib frame;
    frame.Create(w, h);
    DrawContext dc(frame);
    source.Draw(dc, 0, 0);  // what the screen held before the first frame

    uint32_t now = 0;
    for (int k = 0; k < frames; ++k) {
        const uint32_t frameTime = k > 0 ? static_cast<uint32_t>(1000LL * k / (frames - 1)) : 0;
        while (now + kStepMs < frameTime) {
            now += kStepMs;
            clock.SetTick(now);
            effect->Step();
        }
        now = frameTime;
        clock.SetTick(now);
        effect->Step();
        effect->Draw(dc, source, target);
        frame.Draw(stripDc, k * (w + kGap), 0);
    }
    SetShowClock(nullptr);

    const QImage image(strip.GetBits(), strip.GetWidth(), strip.GetHeight(),
                       static_cast<qsizetype>(strip.GetStride()), QImage::Format_RGB32);
    if (!image.save(QString::fromStdString(output), "PNG")) {
        std::fprintf(stderr, "transition_strip: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
