// CPU cost of a full-screen movie through the software render path, by hand (never
// as a test): a 1920x1080 clip made with ffmpeg plays through the media layer with
// its sound on the null output, and each new frame is fetched into a bitmap of the
// screen's size, as the show's repaint would. Prints the frames shown a second and
// the process's processor time as a share of one core, for each codec.
//
//   media_movie_bench [seconds=10] [width=1920] [height=1080]
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "bench/scratch_folder.h"
#include "platform/media/media_device.h"
#include "tests/unit/platform/media/media_clips.h"

using namespace glowmere;
using Clock = std::chrono::steady_clock;

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Result {
    bool ok = false;
    double wall = 0;
    double cpu = 0;
    int frames = 0;
    double fetchMs = 0;  // mean time of one RenderFrame into the screen bitmap
};

// Plays `path` to its end, fetching every new frame at the screen's size.
Result PlayMovie(const std::string& path, int width, int height) {
    Result result;
    SystemMediaFactory factory;
    auto device = factory.CreateDevice(path);
    std::mutex lock;
    std::condition_variable wake;
    bool newFrame = false, ended = false;
    device->SetFrameCallback([&] {
        std::lock_guard<std::mutex> guard(lock);
        newFrame = true;
        wake.notify_all();
    });
    if (device->Open(path, MediaUse::Movie) != MediaResult::Ok) {
        std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), device->ErrorText().c_str());
        return result;
    }
    device->SetDestination({0, 0, width, height});
    CDisplayDib screen;
    screen.Create(width, height);
    device->RenderFrame(screen);  // the first frame, before the clock starts

    const double cpuStart = CpuSeconds();
    const auto wallStart = Clock::now();
    double fetchTotal = 0;
    device->Play(false, [&](MediaNotice) {
        std::lock_guard<std::mutex> guard(lock);
        ended = true;
        wake.notify_all();
    });
    std::unique_lock<std::mutex> guard(lock);
    while (!ended) {
        wake.wait(guard, [&] { return newFrame || ended; });
        if (!newFrame)
            continue;
        newFrame = false;
        guard.unlock();
        const auto t0 = Clock::now();
        device->RenderFrame(screen);
        fetchTotal += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ++result.frames;
        guard.lock();
    }
    guard.unlock();
    result.wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    result.cpu = CpuSeconds() - cpuStart;
    result.fetchMs = result.frames ? fetchTotal / result.frames : 0;
    result.ok = true;
    device->Close();
    return result;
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
    PrepareMediaLocale();
    if (!std::getenv(kAudioOutputVariable))
        ::setenv(kAudioOutputVariable, "null", 1);

    bench::ScratchFolder dir("media-movie-bench");
    struct Kind {
        const char* name;
        const char* file;
        const char* videoCodec;
        const char* audioCodec;
        const char* format;
    } kinds[] = {
        {"AVI, MPEG-4 Visual + MP3", "movie.avi", "mpeg4", "libmp3lame", ""},
        {"MPEG-1 + MP2", "movie.mpg", "mpeg1video", "mp2", "mpeg"},
    };
    std::printf("%dx%d movie at 25 frames a second, %.0f s, shown at %dx%d\n\n", width, height,
                seconds, width, height);
    std::printf(
        "| movie | frames shown | a second (goal: 25, the movie's rate) | CPU, share of "
        "one core | fetch of one frame |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const Kind& kind : kinds) {
        testing::ClipSpec shape;
        shape.seconds = seconds;
        shape.width = width;
        shape.height = height;
        shape.videoCodec = kind.videoCodec;
        shape.audioCodec = kind.audioCodec;
        shape.format = kind.format;
        const std::string path = dir.File(kind.file);
        if (!testing::MakeClip(path, shape)) {
            std::fprintf(stderr, "ffmpeg could not make %s\n", path.c_str());
            return 1;
        }
        const Result r = PlayMovie(path, width, height);
        if (!r.ok)
            return 1;
        std::printf("| %s | %d in %.1f s | %.1f | %.1f %% | %.2f ms |\n", kind.name, r.frames,
                    r.wall, r.frames / r.wall, 100.0 * r.cpu / r.wall, r.fetchMs);
    }
    return 0;
}
