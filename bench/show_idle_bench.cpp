// What a show costs while its picture stands still, by hand (never as a test): a
// saver of one photo-like picture, left on screen for an hour, without music, on a
// private X server of 1920x1080 and of 3840x2160, once without a footer and once
// with a footer whose time ticks every second. Prints the program's processor time
// as a share of one core over a quiet stretch.
//
//   show_idle_bench [seconds=20] [runtime=KESTRUN of this build]
//
// With another runtime (a KESTRUN built from an earlier commit) the same savers
// measure that one, for a before and after.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/photo_picture.h"
#include "bench/saver_process.h"
#include "bench/scratch_folder.h"
#include "platform/imaging/jpeg_encoder.h"
#include "runtime/archive/saver_archive.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_server.h"

using namespace glowmere;

namespace {

std::string WritePhoto(const std::string& folder, int w, int h) {
    const std::string path = folder + "/still" + std::to_string(w) + ".jpg";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string error;
    if (fd < 0 || !WriteJpeg(bench::MakePhoto(w, h), fd, error, 90))
        std::abort();
    ::close(fd);
    return path;
}

// CPU share of one core of a saver of one picture, measured over `seconds` once
// the picture has come in; -1 when the saver did not run.
double IdleCpu(const std::string& display, const std::string& folder, const std::string& picture,
               const std::string& stub, const std::string& footer, double seconds) {
    testing::SaverBuilder b;
    if (!stub.empty())
        b.SetStub(testing::ReadFileBytes(stub));
    b.AddFile(picture);
    b.settings().PictureDelay = 3600;
    b.settings().PictureTransitionTime = 1;
    b.settings().MusicOff = 1;
    b.strings()[FooterText] = footer;
    const std::string path = folder + "/Idle.scr";
    if (b.Write(path) != ArcOk)
        return -1;
    const pid_t pid =
        bench::StartSaver(path, "/s", display, folder, {"GLOWMERE_AUDIO_OUTPUT=null"});
    bench::SleepSeconds(6.0);  // the picture loads and its transition ends
    const double cpu = bench::CpuShare(pid, seconds);
    return bench::StopSaver(pid) == 0 ? cpu : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    const std::string stub = argc > 2 ? argv[2] : "";
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: %s [seconds=20] [runtime]\n", argv[0]);
        return 2;
    }
    bench::ScratchFolder folder("show-idle");
    folder.HoldTemporaryFiles();
    std::printf("| screen | footer | CPU, one core |\n|---|---|---|\n");
    bool ok = true;
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        testing::XvfbServer xvfb;
        std::string why;
        if (!xvfb.Start(&why, size + "x24")) {
            std::fprintf(stderr, "cannot start Xvfb at %s: %s\n", size.c_str(), why.c_str());
            return 1;
        }
        const std::string picture = WritePhoto(folder.path, w, h);
        for (const char* footer : {"", "Still $$TIME"}) {
            const double cpu = IdleCpu(xvfb.display(), folder.path, picture, stub, footer, seconds);
            ok = ok && cpu >= 0;
            std::printf("| %s | %s | %.2f %% |\n", size.c_str(), *footer ? "ticking" : "none", cpu);
            std::fflush(stdout);
        }
    }
    return ok ? 0 : 1;
}
