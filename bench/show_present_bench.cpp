// What the show window pays to put a frame on the screen when the show is laid out
// for a screen larger than its window (a preview pane of the desktop's screen saver
// settings): the whole frame, and the footer alone, scaled into the window the way
// the window paints, against a plain copy of a frame of the window's own size.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

namespace {

QImage Noise(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    uint32_t s = 12345;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            s = s * 1664525u + 1013904223u;
            line[x] = 0xFF000000u | (s >> 8);
        }
    }
    return image;
}

// Arguments: window width, height, frame width, height, and 1 for the footer's
// strip only (a frame whose picture stands still), 0 for the whole frame.
void PaintScaled(benchmark::State& state) {
    const int w = state.range(0), h = state.range(1);
    const int fw = state.range(2), fh = state.range(3);
    const bool footerOnly = state.range(4) != 0;
    const QImage frame = Noise(fw, fh);
    // The window's backing store on X11 is an image of the window's size.
    QImage window(w, h, QImage::Format_RGB32);
    const QRegion due =
        footerOnly ? QRegion(w / 4, h - h / 12, w / 2, h / 12) : QRegion(0, 0, w, h);
    for (auto _ : state) {
        QPainter painter(&window);
        if (frame.size() == window.size()) {
            for (const QRect& r : due)
                painter.drawImage(r.topLeft(), frame, r);
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setClipRegion(due);
            painter.drawImage(window.rect(), frame);
        }
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(PaintScaled)
    ->ArgNames({"w", "h", "fw", "fh", "footer"})
    ->Args({725, 407, 725, 407, 0})  // a window's own size: a copy
    ->Args({640, 360, 1280, 720, 0})
    ->Args({725, 407, 1280, 720, 0})
    ->Args({725, 407, 1920, 1080, 0})
    ->Args({725, 407, 3840, 2160, 0})
    ->Args({725, 407, 1920, 1080, 1})
    ->Args({1920, 1080, 1920, 1080, 0})  // the full-screen window
    ->Unit(benchmark::kMillisecond);
