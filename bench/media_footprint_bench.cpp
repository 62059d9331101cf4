// What the media libraries cost a show, by hand (never as a test), on a private X
// server of 1920x1080:
//  - a saver of one picture with a footer, started again and again: the time from
//    starting it to its window being mapped, the shared objects it maps (goal:
//    none of libmpv, libfluidsynth or FFmpeg's), and its resident memory once the
//    picture is shown;
//  - a saver of one movie of 7680x4320 pixels, shown as it is (made with ffmpeg;
//    that takes half a minute or so): the peak of its resident memory while the
//    movie plays (goal: under 400 MB). Pictures larger than this class (8000x8000)
//    are refused by the player, as no standard video level allows them.
//
//   media_footprint_bench [runs=5] [runtime=KESTRUN of this build]
//
// With another runtime (a KESTRUN built from an earlier commit) the same savers
// measure that one, for a before and after.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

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

// True when a top-level window of process `pid` is mapped and viewable.
bool WindowMapped(Display* display, pid_t pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success &&
            data != nullptr && items == 1 && format == 32)
            found = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data != nullptr)
            XFree(data);
    }
    if (children != nullptr)
        XFree(children);
    return found;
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

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::string stub = argc > 2 ? argv[2] : "";
    if (runs <= 0) {
        std::fprintf(stderr, "usage: %s [runs=5] [runtime]\n", argv[0]);
        return 2;
    }
    testing::XvfbServer xvfb;
    std::string why;
    if (!xvfb.Start(&why, "1920x1080x24")) {
        std::fprintf(stderr, "cannot start Xvfb: %s\n", why.c_str());
        return 1;
    }
    Display* display = XOpenDisplay(xvfb.display().c_str());
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", xvfb.display().c_str());
        return 1;
    }
    bench::ScratchFolder folder("media-footprint");
    const std::string picture = folder.path + "/picture.jpg";
    const std::string movie = folder.path + "/large.mp4";
    testing::ClipSpec large;
    large.seconds = 3;
    large.width = 7680;
    large.height = 4320;
    large.fps = 5;
    large.videoCodec = "libx264";
    large.videoOptions = {"-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    large.audioCodec.clear();
    if (!testing::RunQuietly({"convert", "-size", "1280x720", "gradient:red-blue", picture}) ||
        !testing::MakeClip(movie, large)) {
        std::fprintf(stderr, "cannot make the picture (ImageMagick) or the movie (ffmpeg)\n");
        return 1;
    }
    const std::string pictureSaver =
        WriteSaver(folder.path, "Picture.scr", stub, picture, "Footer $$TIME");
    const std::string movieSaver = WriteSaver(folder.path, "Movie.scr", stub, movie, "");
    if (pictureSaver.empty() || movieSaver.empty()) {
        std::fprintf(stderr, "cannot write the savers\n");
        return 1;
    }
    const std::vector<std::string> env = {"GLOWMERE_AUDIO_OUTPUT=null"};

    std::vector<double> mappedMs;
    std::vector<int> objects, media;
    std::vector<long> rssKb;
    bool ok = true;
    for (int run = 0; run < runs && ok; ++run) {
        const auto t0 = Clock::now();
        const pid_t pid = bench::StartSaver(pictureSaver, "/s", xvfb.display(), folder.path, env);
        while (!WindowMapped(display, pid) && Clock::now() - t0 < std::chrono::seconds(30))
            ::usleep(2000);
        mappedMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        bench::SleepSeconds(4.0);  // the picture has come in
        const Mapped m = MappedObjects(pid);
        objects.push_back(m.sharedObjects);
        media.push_back(m.mediaLibraries);
        rssKb.push_back(testing::ProcessStatusKb(pid, "VmRSS"));
        ok = bench::StopSaver(pid) == 0;
    }
    if (!ok) {
        std::fprintf(stderr, "the picture saver did not end with 0\n");
        return 1;
    }
    std::printf("One picture with a footer, 1920x1080, median of %d runs:\n", runs);
    std::printf("| start to window mapped | shared objects | media libraries | resident |\n");
    std::printf("|---|---|---|---|\n");
    std::printf("| %.0f ms | %d | %d (goal 0) | %.1f MB |\n\n", Median(mappedMs), Median(objects),
                Median(media), Median(rssKb) / 1024.0);

    const pid_t pid = bench::StartSaver(movieSaver, "/s", xvfb.display(), folder.path, env);
    bench::SleepSeconds(15.0);  // the movie opens and plays a few rounds
    const long peakKb = testing::ProcessStatusKb(pid, "VmHWM");
    const Mapped m = MappedObjects(pid);
    const int code = bench::StopSaver(pid);
    std::printf("A movie of 7680x4320 pixels, 1920x1080:\n");
    std::printf("| peak resident | media libraries | exit code |\n|---|---|---|\n");
    std::printf("| %.1f MB (goal < 400 MB) | %d | %d |\n", peakKb / 1024.0, m.mediaLibraries, code);
    XCloseDisplay(display);
    return code == 0 ? 0 : 1;
}
