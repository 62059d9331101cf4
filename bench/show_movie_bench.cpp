// What a show costs while a movie plays full screen, by hand (never as a test): a
// saver of one 1920x1080 movie (a moving test pattern with a tone, made with
// ffmpeg), which plays on and on, on a private X server of the same size, with its
// sound on the null output. Every frame goes through the software path: decoded
// and scaled by the player, drawn into the show's screen buffer and copied to the
// window, with the show's footer over it. Prints the program's processor time as a
// share of one core, and how many of the movie's frames reach the screen each
// second (goal: all 25 of the clip's), per codec.
//
//   show_movie_bench [seconds=10] [width=1920] [height=1080]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/saver_process.h"
#include "bench/scratch_folder.h"
#include "runtime/archive/saver_archive.h"
#include "tests/support/saver_builder.h"
#include "tests/support/screen_grab.h"
#include "tests/support/xvfb_server.h"
#include "tests/unit/platform/media/media_clips.h"

using namespace glowmere;

namespace {

constexpr int kClipRate = 25;

// Frames that reach the screen per second over `seconds`: a thin band across the
// test pattern's scrolling gradient (at four fifths of its height, above the
// footer), read from the server far more often than frames come, changes once with
// every frame the show draws. Negative when the screen cannot be read.
double FramesPerSecond(testing::ScreenGrabber& screen, int width, int height, double seconds) {
    testing::ScreenPixels band, last;
    int changes = 0;
    const auto t0 = std::chrono::steady_clock::now();
    double elapsed = 0;
    while (elapsed < seconds) {
        if (!screen.Grab(band, 0, height * 4 / 5, width, 2))
            return -1;
        if (!last.pixels.empty() && band.pixels != last.pixels)
            ++changes;
        std::swap(last, band);
        ::usleep(1000);
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    return changes / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int width = argc > 2 ? std::atoi(argv[2]) : 1920;
    const int height = argc > 3 ? std::atoi(argv[3]) : 1080;
    if (seconds <= 0 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "usage: %s [seconds=10] [width=1920] [height=1080]\n", argv[0]);
        return 2;
    }
    testing::XvfbServer xvfb;
    std::string why;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (!xvfb.Start(&why, size + "x24")) {
        std::fprintf(stderr, "cannot start Xvfb: %s\n", why.c_str());
        return 1;
    }
    testing::ScreenGrabber screen;
    if (!screen.Open(xvfb.display())) {
        std::fprintf(stderr, "cannot read the screen of %s\n", xvfb.display().c_str());
        return 1;
    }
    bench::ScratchFolder folder("show-movie");
    folder.HoldTemporaryFiles();
    struct Codec {
        const char* name;
        const char* file;
        const char* video;
        const char* audio;
    };
    const Codec codecs[] = {
        {"MPEG-4 Visual + MP3 (.avi)", "clip.avi", "mpeg4", "libmp3lame"},
        {"MPEG-1 + MP2 (.mpg)", "clip.mpg", "mpeg1video", "mp2"},
    };
    std::printf(
        "| movie %s, %d fps, full screen | CPU, one core | frames on screen per second "
        "(goal %d) |\n|---|---|---|\n",
        size.c_str(), kClipRate, kClipRate);
    bool ok = true;
    for (const Codec& c : codecs) {
        const std::string clip = folder.path + "/" + c.file;
        testing::ClipSpec shape;
        shape.seconds = 12;
        shape.width = width;
        shape.height = height;
        shape.fps = kClipRate;
        shape.videoCodec = c.video;
        shape.audioCodec = c.audio;
        if (!testing::MakeClip(clip, shape)) {
            std::fprintf(stderr, "ffmpeg cannot make %s\n", clip.c_str());
            return 1;
        }
        testing::SaverBuilder b;
        b.AddFile(clip);
        b.settings().MovieResize = 0;
        b.settings().MovieRandomPosition = 0;
        b.settings().MovieTransitionTime = 0;
        // A ticking footer over the movie, drawn again over each of its frames.
        b.strings()[FooterText] = "##DATE $$TIME";
        const std::string path = folder.path + "/Movie.scr";
        if (b.Write(path) != ArcOk)
            return 1;
        const pid_t pid = bench::StartSaver(path, "/s", xvfb.display(), folder.path,
                                            {"GLOWMERE_AUDIO_OUTPUT=null"});
        bench::SleepSeconds(3.0);  // copied, opened and playing
        double fps = -1;
        const double cpu = bench::CpuShareDuring(
            pid, [&] { fps = FramesPerSecond(screen, width, height, seconds); });
        const bool ran = bench::StopSaver(pid) == 0 && cpu >= 0 && fps >= 0;
        ok = ok && ran;
        std::printf("| %s | %.1f %% | %.1f |\n", c.name, ran ? cpu : -1.0, ran ? fps : -1.0);
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}
