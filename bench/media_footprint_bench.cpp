// What a show costs in start-up time and memory, and what the media libraries add,
// by hand (never as a test), on private X servers:
//  - a saver of one picture with a footer, started again and again on a screen of
//    1920x1080 and one of 3840x2160: the time from starting it to its window being
//    mapped, the shared objects it maps (goal: none of libmpv, libfluidsynth or
//    FFmpeg's), and its resident memory once the picture is shown (goals: 90 MB and
//    240 MB). Beside it ImageMagick's `display` shows the same picture in a window
//    of its own on the same server, measured the same way: the saver's start is to
//    take at most 2.5 times as long as display's;
//  - a saver of one movie of 7680x4320 pixels, shown as it is (made with ffmpeg;
//    that takes half a minute or so): the peak of its resident memory while the
//    movie plays (goal: under 400 MB). Pictures larger than this class (8000x8000)
//    are refused by the player, as no standard video level allows them.
//
//   media_footprint_bench [runs=5] [runtime=KESTRUN of this build] [pictures|movie]
//
// With another runtime (a KESTRUN built from an earlier commit) the same savers
// measure that one, for a before and after. The machine's load average is printed
// before and after: figures taken on a busy machine are slower, not larger. Pin the
// whole benchmark (it starts the servers and the programs) to two cores with
// `taskset -c` for figures that compare.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bench/saver_process.h"
#include "bench/scratch_folder.h"
#include "runtime/archive/saver_archive.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_server.h"
#include "tests/unit/platform/media/media_clips.h"

using namespace glowmere;
using Clock = std::chrono::steady_clock;

namespace {

// The pid a top-level window names in _NET_WM_PID; 0 when it names none.
pid_t WindowPid(Display* display, Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr && items == 1 && format == 32)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr)
        XFree(data);
    return pid;
}

// The class a top-level window names in WM_CLASS ("Display-im6.q16"), or "".
std::string WindowClass(Display* display, Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return "";
    const std::string name = hint.res_class ? hint.res_class : "";
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return name;
}

// True when a top-level window larger than a pixel is mapped and viewable and
// `matches` it.
template <typename Match>
bool WindowMapped(Display* display, Match matches) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        found = XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable && attributes.width > 1 &&
                attributes.height > 1 && matches(children[i]);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// Starts a program with `start`, then the milliseconds until a window of it that
// `matches` is mapped; negative when none is within 30 s.
template <typename Start, typename Match>
double MsToWindow(Display* display, pid_t& pid, Start start, Match matches) {
    const auto t0 = Clock::now();
    pid = start();
    while (!WindowMapped(display, matches)) {
        if (Clock::now() - t0 > std::chrono::seconds(30))
            return -1;
        ::usleep(2000);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Mapped {
    int sharedObjects = 0;
    int mediaLibraries = 0;  // libmpv, libfluidsynth, FFmpeg's libav*, libsw*
};

Mapped MappedObjects(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> objects;
    std::string line;
    while (std::getline(maps, line)) {
        const size_t slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            objects.insert(line.substr(slash));
    }
    Mapped m;
    m.sharedObjects = static_cast<int>(objects.size());
    for (const std::string& object : objects) {
        const std::string name = object.substr(object.find_last_of('/') + 1);
        for (const char* media : {"libmpv", "libfluidsynth", "libav", "libsw"}) {
            if (name.rfind(media, 0) == 0) {
                ++m.mediaLibraries;
                break;
            }
        }
    }
    return m;
}

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? T{} : values[values.size() / 2];
}

std::string WriteSaver(const std::string& folder, const std::string& name, const std::string& stub,
                       const std::string& file, const std::string& footer) {
    testing::SaverBuilder b;
    if (!stub.empty())
        b.SetStub(testing::ReadFileBytes(stub));
    b.AddFile(file);
    b.settings().PictureDelay = 3600;
    b.settings().PictureTransitionTime = 1;
    b.settings().MovieTransitionTime = 1;
    b.settings().MusicOff = 1;
    b.strings()[FooterText] = footer;
    const std::string path = folder + "/" + name;
    return b.Write(path) == ArcOk ? path : "";
}

// The machine's load average over the last minute, as /proc/loadavg says.
double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
}

// What one kind of program costs on one screen, median of the runs.
struct Footprint {
    double mappedMs = 0;
    int sharedObjects = 0;
    int mediaLibraries = 0;
    long rssKb = 0, anonKb = 0, fileKb = 0, shmemKb = 0;
};

// Starts a program with `start` `runs` times on `display`: the time to its window
// that `matches`, then, `settleSeconds` later, what it maps and holds. False when a
// window did not come, or when a run of ours (`ours`) did not end with 0 after
// SIGTERM.
template <typename Start, typename Match>
bool Measure(Display* display, int runs, double settleSeconds, Start start, Match matches,
             bool ours, Footprint& out) {
    std::vector<double> mappedMs;
    std::vector<int> objects, media;
    std::vector<long> rss, anon, file, shmem;
    for (int run = 0; run < runs; ++run) {
        pid_t pid = -1;
        mappedMs.push_back(
            MsToWindow(display, pid, start, [&](Window w) { return matches(w, pid); }));
        bench::SleepSeconds(settleSeconds);
        const Mapped m = MappedObjects(pid);
        objects.push_back(m.sharedObjects);
        media.push_back(m.mediaLibraries);
        rss.push_back(testing::ProcessStatusKb(pid, "VmRSS"));
        anon.push_back(testing::ProcessStatusKb(pid, "RssAnon"));
        file.push_back(testing::ProcessStatusKb(pid, "RssFile"));
        shmem.push_back(testing::ProcessStatusKb(pid, "RssShmem"));
        const int code = bench::StopSaver(pid);
        if (ours && code != 0)
            return false;
    }
    out = {Median(mappedMs), Median(objects), Median(media), Median(rss),
           Median(anon),     Median(file),    Median(shmem)};
    return true;
}

double Mb(long kb) {
    return kb / 1024.0;
}

// The picture saver and display on one screen of `size` ("1920x1080"), each
// figure beside its goal. False when a server or a run failed.
bool ComparePictureShows(const std::string& size, double goalMb, int runs, const std::string& saver,
                         const std::string& picture, const std::string& folder) {
    testing::XvfbServer xvfb;
    std::string why;
    if (!xvfb.Start(&why, size + "x24")) {
        std::fprintf(stderr, "cannot start Xvfb: %s\n", why.c_str());
        return false;
    }
    Display* display = XOpenDisplay(xvfb.display().c_str());
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", xvfb.display().c_str());
        return false;
    }
    const std::vector<std::string> env =
        bench::ShowEnvironment(xvfb.display(), folder, {"GLOWMERE_AUDIO_OUTPUT=null"});
    Footprint show, viewer;
    const bool showRan = Measure(
        display, runs, 4.0,  // the picture has come in
        [&] {
            return bench::StartProcess({saver, "/s"}, env);
        },
        [&](Window w, pid_t pid) { return WindowPid(display, w) == pid; }, true, show);
    // display names no pid on its windows; on this server they are the only others.
    const bool viewerRan =
        showRan &&
        Measure(
            display, runs, 2.0,
            [&] {
                return bench::StartProcess({"display", picture}, env);
            },
            [&](Window w, pid_t) { return WindowClass(display, w).rfind("Display", 0) == 0; },
            false, viewer);
    XCloseDisplay(display);
    if (!showRan || !viewerRan) {
        std::fprintf(stderr, showRan ? "display (ImageMagick) showed no window\n"
                                     : "the picture saver showed no window or did not end "
                                       "with 0\n");
        return false;
    }
    const double startGoalMs = 2.5 * viewer.mappedMs;
    std::printf("One picture with a footer, %s, median of %d runs:\n", size.c_str(), runs);
    std::printf(
        "| program | start to window mapped | shared objects | media libraries | "
        "resident (anonymous + files + shared) |\n|---|---|---|---|---|\n");
    std::printf(
        "| saver | %.0f ms (goal <= %.0f ms, 2.5 x display's: %s) | %d | %d (goal 0) | "
        "%.1f MB (goal <= %.0f MB: %s; %.1f + %.1f + %.1f) |\n",
        show.mappedMs, startGoalMs, show.mappedMs <= startGoalMs ? "met" : "missed",
        show.sharedObjects, show.mediaLibraries, Mb(show.rssKb), goalMb,
        Mb(show.rssKb) <= goalMb ? "met" : "missed", Mb(show.anonKb), Mb(show.fileKb),
        Mb(show.shmemKb));
    std::printf("| display | %.0f ms | %d | | %.1f MB (%.1f + %.1f + %.1f) |\n\n", viewer.mappedMs,
                viewer.sharedObjects, Mb(viewer.rssKb), Mb(viewer.anonKb), Mb(viewer.fileKb),
                Mb(viewer.shmemKb));
    return true;
}

// The movie saver on a screen of 1920x1080: the peak of its resident memory.
bool MeasureLargeMovie(const std::string& stub, const std::string& folder) {
    const std::string movie = folder + "/large.mp4";
    if (!testing::MakeClip(movie, testing::SilentH264Clip(7680, 4320, 3, 5))) {
        std::fprintf(stderr, "cannot make the movie (ffmpeg)\n");
        return false;
    }
    const std::string movieSaver = WriteSaver(folder, "Movie.scr", stub, movie, "");
    testing::XvfbServer xvfb;
    std::string why;
    if (movieSaver.empty() || !xvfb.Start(&why, "1920x1080x24")) {
        std::fprintf(stderr, "cannot write the saver or start Xvfb: %s\n", why.c_str());
        return false;
    }
    const pid_t pid =
        bench::StartSaver(movieSaver, "/s", xvfb.display(), folder, {"GLOWMERE_AUDIO_OUTPUT=null"});
    bench::SleepSeconds(15.0);  // the movie opens and plays a few rounds
    const long peakKb = testing::ProcessStatusKb(pid, "VmHWM");
    const Mapped m = MappedObjects(pid);
    const int code = bench::StopSaver(pid);
    std::printf("A movie of 7680x4320 pixels, 1920x1080:\n");
    std::printf("| peak resident | media libraries | exit code |\n|---|---|---|\n");
    std::printf("| %.1f MB (goal < 400 MB) | %d | %d |\n\n", Mb(peakKb), m.mediaLibraries, code);
    return code == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::string stub = argc > 2 ? argv[2] : "";
    const std::string part = argc > 3 ? argv[3] : "";
    if (runs <= 0 || (!part.empty() && part != "pictures" && part != "movie")) {
        std::fprintf(stderr, "usage: %s [runs=5] [runtime] [pictures|movie]\n", argv[0]);
        return 2;
    }
    std::printf("Load average before: %.2f\n\n", LoadAverage());
    bench::ScratchFolder folder("media-footprint");
    folder.HoldTemporaryFiles();
    bool ok = true;
    if (part != "movie") {
        const std::string picture = folder.path + "/picture.jpg";
        if (!testing::RunQuietly({"convert", "-size", "1280x720", "gradient:red-blue", picture})) {
            std::fprintf(stderr, "cannot make the picture (ImageMagick)\n");
            return 1;
        }
        const std::string saver =
            WriteSaver(folder.path, "Picture.scr", stub, picture, "Footer $$TIME");
        if (saver.empty()) {
            std::fprintf(stderr, "cannot write the saver\n");
            return 1;
        }
        ok = ComparePictureShows("1920x1080", 90, runs, saver, picture, folder.path) &&
             ComparePictureShows("3840x2160", 240, runs, saver, picture, folder.path);
    }
    if (ok && part != "pictures")
        ok = MeasureLargeMovie(stub, folder.path);
    std::printf("Load average after: %.2f\n", LoadAverage());
    return ok ? 0 : 1;
}
