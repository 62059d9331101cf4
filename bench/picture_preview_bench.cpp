// How fast the pictures page previews a 24-megapixel JPEG (goal: on screen within
// 300 ms of the selection), how long its window goes without handling events
// meanwhile, and what a decode at full size on the window's thread would cost
// instead. The page runs offscreen, as in the tests.
//
//   picture_preview_bench [runs]     (default 10; prints a table)
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/lone_page.h"
#include "bench/photo_picture.h"
#include "bench/run_stats.h"
#include "bench/scratch_folder.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "editor/ui/widgets/drop_files_list_box.h"
#include "editor/ui/pages/media_list_actions.h"
#include "editor/ui/pages/page2img.h"
#include "platform/imaging/byte_source.h"
#include "platform/imaging/jpeg_encoder.h"
#include "platform/imaging/picture_decoder.h"
#include "runtime/graphics/graphics_helpers.h"

using namespace glowmere;
using bench::Stats;
using bench::Summary;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPictureW = 6000, kPictureH = 4000;

bool WriteJpegFile(const std::string& path, const CDisplayDib& picture, int quality) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string error;
    const bool ok = fd >= 0 && WriteJpeg(picture, fd, error, quality);
    if (fd >= 0)
        ::close(fd);
    return ok;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto qtRuntime = bench::QtRuntimeFolder();
    QApplication app(argc, argv);

    bench::ScratchFolder dir("picture-preview-bench");
    const std::string big = dir.path + "/photo.jpg", small = dir.path + "/small.jpg";
    std::printf("making a %dx%d JPEG ...\n", kPictureW, kPictureH);
    if (!WriteJpegFile(big, bench::MakePhoto(kPictureW, kPictureH), 90) ||
        !WriteJpegFile(small, bench::MakePhoto(64, 48), 90)) {
        std::fprintf(stderr, "cannot write the pictures\n");
        return 1;
    }

    ScriptedDialogService dialogs;
    testing::LonePageHost host(dialogs);
    host.Document().PictureFiles = {small, big};
    CPage2img page(host);
    bench::ShowAlone(page, host, 480, 340);

    // The page's event loop: the longest time between two turns of a timer that asks
    // to run all the time is how long the window could not answer the user.
    QElapsedTimer sinceTick;
    double longestGapMs = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGapMs = std::max(longestGapMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });

    auto show = [&](int line) {
        SelectOnlyLine(*page.List(), line);
        page.UpdateListControls();
        while (page.IsPreviewPending())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        page.PreviewArea()->repaint();
    };

    std::vector<double> appear, stall;
    for (int i = 0; i < runs + 1; ++i) {
        show(0);
        longestGapMs = 0;
        sinceTick.start();
        ticker.start();
        const auto t0 = Clock::now();
        show(1);
        const double ms = Ms(Clock::now() - t0);
        ticker.stop();
        if (!page.IsPreviewShown()) {
            std::fprintf(stderr, "the preview did not appear\n");
            return 1;
        }
        if (i == 0)
            continue;  // the first run warms the file cache
        appear.push_back(ms);
        stall.push_back(longestGapMs);
    }

    // For comparison: the whole picture decoded on the window's thread, then resized.
    std::vector<double> full;
    for (int i = 0; i < std::max(1, runs / 3); ++i) {
        const auto t0 = Clock::now();
        FileRangeSource file;
        DecodedPicture decoded;
        CDisplayDib fitted;
        if (!file.OpenWhole(big) || !DecodePicture(file, DecodeOptions{}, decoded) ||
            !ResizeBilinear(decoded.bitmap, 200, 133, fitted)) {
            std::fprintf(stderr, "full decode failed\n");
            return 1;
        }
        full.push_back(Ms(Clock::now() - t0));
    }

    const Stats a = Summary(appear), s = Summary(stall), f = Summary(full);
    std::printf("\n%d runs; 8 shared cores\n", runs);
    std::printf("%-52s %8s %8s %8s\n", "", "min", "median", "max");
    std::printf("%-52s %8.1f %8.1f %8.1f ms\n", "selection to preview on screen (goal < 300 ms)",
                a.min, a.median, a.max);
    std::printf("%-52s %8.1f %8.1f %8.1f ms\n", "longest time the page handled no event", s.min,
                s.median, s.max);
    std::printf("%-52s %8.1f %8.1f %8.1f ms\n", "for comparison: full-size decode + resize", f.min,
                f.median, f.max);
    return 0;
}
