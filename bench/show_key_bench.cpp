// How soon a key ends a show, by hand (never as a test): a saver started full screen
// on a private X server of 1024x768, as the desktop starts one, is sent a key
// (through xdotool) once its show is under way; the time from the key to its window
// leaving the screen and to the end of the program is taken over several runs. Two
// shows: five pictures with two texts and a ticking footer, the show the end-to-end
// test ends with a key; and a large animation (100 frames of 1920x1080) whose load
// is under way when the key comes. The goal: the program has ended within 300 ms of
// the key.
//
//   show_key_bench [runs=10]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/saver_process.h"
#include "bench/run_stats.h"
#include "bench/scratch_folder.h"
#include "runtime/archive/saver_archive.h"
#include "tests/support/process_stats.h"
#include "tests/support/saver_builder.h"
#include "tests/support/xvfb_server.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"

// Last: its macros (None, Status ...) would change the headers above.
#include <X11/Xlib.h>

using namespace glowmere;
using bench::Stats;
using bench::Summary;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Starts xdotool with these arguments (DISPLAY is this program's); its process.
pid_t StartXdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    return ::posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

bool RunXdotool(const std::vector<std::string>& args) {
    const pid_t pid = StartXdotool(args);
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The first visible window of process `pid`, waited for; 0 when none came.
Window WindowOf(pid_t pid) {
    const std::string command =
        "xdotool search --sync --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr)
        return 0;
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, out) != nullptr;
    ::pclose(out);
    return read ? std::strtoul(line, nullptr, 10) : 0;
}

// A window that is gone while it is looked at must not end the benchmark.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

bool OnScreen(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

struct Run {
    bool ok = false;
    double goneMs = 0;  // from the key to the window off the screen
    double endMs = 0;   // from the key to the end of the program
};

// One run of `saver`. `duringLoad`: the key comes once the program has grown by
// 16 MB after its window came up (its animation is loading); otherwise 3 s after,
// when the pictures come and go.
Run OneRun(Display* display, const std::string& saver, const std::string& folder,
           const std::string& screen, bool duringLoad) {
    Run run;
    const pid_t pid =
        bench::StartSaver(saver, "/s", screen, folder, {"GLOWMERE_AUDIO_OUTPUT=null"});
    const Window window = WindowOf(pid);
    if (window == 0 || !RunXdotool({"windowfocus", "--sync", std::to_string(window)})) {
        bench::StopSaver(pid);
        return run;
    }
    if (duringLoad) {
        const long startKb = testing::ProcessStatusKb(pid, "VmRSS");
        const auto limit = Clock::now() + std::chrono::seconds(60);
        while (testing::ProcessStatusKb(pid, "VmRSS") < startKb + (16 << 10) &&
               Clock::now() < limit)
            bench::SleepSeconds(0.01);
    } else {
        bench::SleepSeconds(3.0);
    }

    const auto key = Clock::now();
    const pid_t tool = StartXdotool({"key", "a"});
    int status = 0;
    bool ended = false, gone = false;
    while (!ended && Clock::now() - key < std::chrono::seconds(10)) {
        if (!gone && !OnScreen(display, window)) {
            gone = true;
            run.goneMs = Ms(Clock::now() - key);
        }
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            run.endMs = Ms(Clock::now() - key);
        }
        ::usleep(200);
    }
    if (tool > 0)
        ::waitpid(tool, nullptr, 0);
    if (!ended) {
        bench::StopSaver(pid);
        return run;
    }
    if (!gone)
        run.goneMs = run.endMs;  // gone with the program
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void PrintRow(const char* what, const std::vector<double>& values) {
    const Stats s = Summary(values);
    std::printf("%-66s %8.1f %8.1f %8.1f ms\n", what, s.min, s.median, s.max);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    if (runs <= 0) {
        std::fprintf(stderr, "usage: %s [runs=10]\n", argv[0]);
        return 2;
    }
    testing::XvfbServer xvfb;
    std::string why;
    if (!xvfb.Start(&why, "1024x768x24")) {
        std::fprintf(stderr, "cannot start Xvfb: %s\n", why.c_str());
        return 1;
    }
    ::setenv("DISPLAY", xvfb.display().c_str(), 1);  // for xdotool
    XSetErrorHandler(IgnoreXError);
    Display* display = XOpenDisplay(xvfb.display().c_str());
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", xvfb.display().c_str());
        return 1;
    }
    bench::ScratchFolder folder("show-key");
    folder.HoldTemporaryFiles();

    // Five pictures, two texts and a ticking footer; a transition and a delay of 1 s.
    testing::SaverBuilder pictures;
    const std::string picture = Text(fixtures::MakeJpeg(fixtures::MakePattern(1024, 768)));
    for (int i = 0; i < 5; ++i)
        pictures.AddBlob("picture" + std::to_string(i) + ".jpg", picture);
    TextParams text;
    text.Duration = 1500;
    text.Height = -24;
    pictures.AddText("First words", text).AddText("Second words", text);
    pictures.strings()[FooterText] = "Colours $$TIME";
    pictures.settings().PictureDelay = 1;
    pictures.settings().PictureTransitionTime = 1;
    // A 100-frame animation of the full 1920x1080 first, then a picture.
    testing::SaverBuilder animation;
    fixtures::GifSpec gif;
    gif.width = 1920;
    gif.height = 1080;
    gif.palette = {0x000000, 0xFF0000};
    gif.frames = {fixtures::SolidFrame(0, 0, 1920, 1080, 1, 5)};
    animation.AddBlob("big.gif", Text(fixtures::RepeatFrame(fixtures::MakeGif(gif), 100)));
    animation.AddBlob("picture.jpg", picture);
    animation.settings().PictureResize = 1;
    animation.settings().PictureShuffle = 0;
    const struct {
        const char* name;
        testing::SaverBuilder* builder;
        bool duringLoad;
    } shows[] = {{"five pictures", &pictures, false},
                 {"a large animation loading", &animation, true}};

    std::printf("%d runs each; a private X server of 1024x768\n", runs);
    std::printf("%-66s %8s %8s %8s\n", "", "min", "median", "max");
    bool ok = true;
    for (const auto& show : shows) {
        const std::string path = folder.path + "/Show.scr";
        if (show.builder->Write(path) != ArcOk) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::vector<double> gone, end;
        for (int i = 0; i < runs; ++i) {
            const Run run = OneRun(display, path, folder.path, xvfb.display(), show.duringLoad);
            ok = ok && run.ok;
            if (run.ok) {
                gone.push_back(run.goneMs);
                end.push_back(run.endMs);
            }
        }
        const std::string name = show.name;
        PrintRow((name + ": key to window off the screen").c_str(), gone);
        PrintRow((name + ": key to end of program (goal < 300 ms)").c_str(), end);
    }

    // What the key's own tool takes, which every figure above includes.
    std::vector<double> tool;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        RunXdotool({"key", "a"});
        tool.push_back(Ms(Clock::now() - t0));
    }
    PrintRow("for comparison: one run of xdotool key", tool);
    XCloseDisplay(display);
    return ok ? 0 : 1;
}
