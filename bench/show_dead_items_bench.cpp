// What a show costs while none of its items can be shown, by hand (never as a
// test): savers whose pictures cannot be decoded, whose movie cannot be opened and
// whose track cannot be played, on a private X server of 1024x768, beside one with
// nothing but its footer. The show tries them again after each cycle; the figure is
// the program's processor time as a share of one core over `seconds`, from `after`
// seconds after the start, once the first cycles have failed (the goal: under 2 %).
//
//   show_dead_items_bench [seconds=5] [after=30] [runtime=KESTRUN of this build]
//
// With another runtime (a KESTRUN built from an earlier commit) the same savers
// measure that one, for a before and after.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/saver_process.h"
#include "bench/scratch_folder.h"
#include "runtime/archive/saver_archive.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_server.h"

using namespace glowmere;

namespace {

struct Row {
    const char* items;
    int pictureDelay;  // and the pause between tracks
    int pictures;
    bool withMedia;  // a movie and a track beside the pictures
};

// CPU share of one core of a saver whose items all fail, measured over `seconds`
// once its first cycles have passed; -1 when the saver did not run.
double DeadItemsCpu(const std::string& display, const std::string& folder, const Row& row,
                    const std::string& stub, double seconds, double after) {
    testing::SaverBuilder b;
    if (!stub.empty())
        b.SetStub(testing::ReadFileBytes(stub));
    // Each has a kind the show plays and bytes no decoder or player can read.
    for (int i = 0; i < row.pictures; ++i)
        b.AddBlob("dead" + std::to_string(i) + ".jpg", std::string(4096, 'x'));
    if (row.withMedia) {
        b.AddBlob("dead.avi", std::string(65536, 'x'));
        b.AddBlob("dead.wav", std::string(65536, 'x'));
    }
    b.strings()[FooterText] = "Nothing to show";
    b.settings().PictureDelay = row.pictureDelay;
    b.settings().PictureTransitionTime = 1;
    b.settings().MovieTransitionTime = 1;
    b.settings().MusicPause = row.pictureDelay;
    const std::string path = folder + "/Dead.scr";
    if (b.Write(path) != ArcOk)
        return -1;
    const pid_t pid =
        bench::StartSaver(path, "/s", display, folder, {"GLOWMERE_AUDIO_OUTPUT=null"});
    bench::SleepSeconds(after);
    const double cpu = bench::CpuShare(pid, seconds);
    return bench::StopSaver(pid) == 0 ? cpu : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const double after = argc > 2 ? std::atof(argv[2]) : 30.0;
    const std::string stub = argc > 3 ? argv[3] : "";
    if (seconds <= 0 || after < 0) {
        std::fprintf(stderr, "usage: %s [seconds=5] [after=30] [runtime]\n", argv[0]);
        return 2;
    }
    bench::ScratchFolder folder("show-dead");
    folder.HoldTemporaryFiles();
    testing::XvfbServer xvfb;
    std::string why;
    if (!xvfb.Start(&why, "1024x768x24")) {
        std::fprintf(stderr, "cannot start Xvfb: %s\n", why.c_str());
        return 1;
    }
    const Row rows[] = {
        {"none (the footer alone)", 0, 0, false},
        {"3 pictures", 0, 3, false},
        {"3 pictures", 5, 3, false},
        {"3 pictures, a movie, a track", 0, 3, true},
        {"3 pictures, a movie, a track", 5, 3, true},
    };
    std::printf(
        "| dead items | picture delay, pause between tracks | CPU, one core |\n"
        "|---|---|---|\n");
    bool ok = true;
    for (const Row& row : rows) {
        const double cpu = DeadItemsCpu(xvfb.display(), folder.path, row, stub, seconds, after);
        ok = ok && cpu >= 0;
        std::printf("| %s | %d s | %.2f %% |\n", row.items, row.pictureDelay, cpu);
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}
