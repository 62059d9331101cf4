// Soak run of a whole show, by hand (never as a test): a "/t" show of many pictures
// on a private X server for N minutes, watching the program's resident memory and
// its processor time; then a show of one picture that stands still, to see what an
// idle show costs.
//
//   show_soak_bench [minutes=30] [pictures=200]
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// jpeglib needs size_t and FILE declared first.
#include <jpeglib.h>

#include "bench/saver_process.h"
#include "bench/scratch_folder.h"
#include "runtime/archive/saver_archive.h"
#include "tests/support/process_stats.h"
#include "tests/support/saver_builder.h"
#include "tests/support/xvfb_server.h"

using namespace glowmere;
using glowmere::bench::CpuSeconds;
using glowmere::bench::SleepSeconds;
using glowmere::bench::StartSaver;
using glowmere::bench::StopSaver;
using Clock = std::chrono::steady_clock;

namespace {

// A 1600x1200 picture: soft diagonal bands in a colour of its own, so each picture
// decodes at the cost a photo would and no two look alike.
std::string MakeJpeg(int index) {
    const int w = 1600, h = 1200;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    const int hue = (index * 47) % 256;
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < w; ++x) {
            const int band = ((x + y) / 40 + index) % 8;
            row[x * 3 + 0] = static_cast<unsigned char>((hue + band * 20) & 0xFF);
            row[x * 3 + 1] = static_cast<unsigned char>((x * 255) / w);
            row[x * 3 + 2] = static_cast<unsigned char>(((y * 255) / h + hue) & 0xFF);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    free(out);
    return bytes;
}

long ResidentKb(pid_t pid) {
    return glowmere::testing::ProcessStatusKb(pid, "VmRSS");
}

}  // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 30.0;
    const int pictures = argc > 2 ? std::atoi(argv[2]) : 200;
    if (minutes <= 0 || pictures <= 0) {
        std::fprintf(stderr, "usage: %s [minutes=30] [pictures=200]\n", argv[0]);
        return 2;
    }
    testing::XvfbServer xvfb;
    std::string why;
    if (!xvfb.Start(&why, "1280x1024x24")) {
        std::fprintf(stderr, "cannot start Xvfb: %s\n", why.c_str());
        return 1;
    }
    bench::ScratchFolder dir("show-soak-bench"), tmp("show-soak-bench-tmp");
    dir.HoldTemporaryFiles();

    // The soak show: many large pictures, short delays, two texts and a ticking footer.
    std::printf("making %d pictures...\n", pictures);
    testing::SaverBuilder soak;
    for (int i = 0; i < pictures; ++i)
        soak.AddBlob("p" + std::to_string(i) + ".jpg", MakeJpeg(i));
    TextParams text;
    text.Duration = 3000;
    soak.AddText("Soak run", text).AddText("Another text", text);
    soak.strings()[FooterText] = "##DATE $$TIME";
    soak.settings().PictureDelay = 2;
    soak.settings().PictureTransitionTime = 2;
    const std::string soakPath = dir.File("Soak.scr");
    if (soak.Write(soakPath) != ArcOk)
        return 1;

    // The idle show: one picture that, once shown, stands still; no text, no footer.
    testing::SaverBuilder idle;
    idle.AddBlob("still.jpg", MakeJpeg(7));
    idle.settings().PictureTransitionTime = 1;
    const std::string idlePath = dir.File("Idle.scr");
    if (idle.Write(idlePath) != ArcOk)
        return 1;

    std::printf("soak: %.1f min, %d pictures of 1600x1200, screen 1280x1024\n", minutes, pictures);
    const pid_t pid = bench::StartSaver(soakPath, "/t", xvfb.display(), tmp.path);
    const auto start = Clock::now();
    const double total = minutes * 60.0;
    long atMinute = -1, peak = 0, last = 0;
    double cpuAtMinute = 0;
    for (;;) {
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        if (t >= total)
            break;
        last = ResidentKb(pid);
        if (last < 0) {
            std::fprintf(stderr, "the show ended by itself after %.0f s\n", t);
            return 1;
        }
        peak = std::max(peak, last);
        if (atMinute < 0 && t >= 60.0) {
            atMinute = last;
            cpuAtMinute = CpuSeconds(pid);
        }
        if (static_cast<int>(t) % 60 == 0)
            std::printf("  %5.0f s  RSS %ld KB\n", t, last);
        SleepSeconds(1.0);
    }
    const double cpuEnd = CpuSeconds(pid);
    const int soakExit = bench::StopSaver(pid);
    const double soakCpu =
        atMinute >= 0 ? 100.0 * (cpuEnd - cpuAtMinute) / (total - 60.0) : 100.0 * cpuEnd / total;

    // Idle: wait until the single picture is up, then measure a quiet stretch.
    const pid_t still = bench::StartSaver(idlePath, "/t", xvfb.display(), tmp.path);
    SleepSeconds(8.0);
    const double idleCpu = bench::CpuShare(still, 20.0);
    const long idleRss = ResidentKb(still);
    const int idleExit = bench::StopSaver(still);

    std::printf("\n| figure | value |\n|---|---|\n");
    std::printf("| RSS at 1 min | %ld KB |\n", atMinute);
    std::printf("| RSS at end (%.1f min) | %ld KB |\n", minutes, last);
    std::printf("| RSS peak | %ld KB |\n", peak);
    if (atMinute > 0)
        std::printf("| growth 1 min -> end | %+ld KB (%+.1f %%) |\n", last - atMinute,
                    100.0 * static_cast<double>(last - atMinute) / static_cast<double>(atMinute));
    std::printf("| CPU, soak (after 1 min) | %.1f %% of one core |\n", soakCpu);
    std::printf("| CPU, one picture standing still | %.2f %% of one core |\n", idleCpu);
    std::printf("| RSS, one picture standing still | %ld KB |\n", idleRss);
    std::printf("| exit codes after SIGTERM | soak %d, still %d |\n", soakExit, idleExit);
    return soakExit == 0 && idleExit == 0 ? 0 : 1;
}
