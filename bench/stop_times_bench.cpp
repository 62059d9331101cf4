// How soon the show's workers end when asked, and how closely the time limits
// that guard the program's end are kept, by hand (never as a test): the tests
// prove the order of these events, this measures their time on the clock.
//   - the transition runner, closed while it steps a picture's transition;
//   - the music thread, stopped while a track plays;
//   - a picture loader, stopped in the middle of a long full-HD animation;
//   - an animation's thread, stopped while it waits out a frame of a minute;
//   - the exit watchdog, from SIGTERM to its action while the UI thread is busy;
//   - a helper program's wait, from its start to its limit.
//
//   stop_times_bench [runs=5]
#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/scratch_folder.h"
#include "bench/timing_table.h"
#include "tests/doubles/media/fake_media_device.h"
#include "platform/system/child_process.h"
#include "runtime/base/crt_random.h"
#include "runtime/pictures/animated_picture.h"
#include "runtime/show/draw_wnd.h"
#include "runtime/show/music_player.h"
#include "runtime/transitions/transition_factory.h"
#include "runtime/transitions/transition_owner.h"
#include "runtime/transitions/transition_runner.h"
#include "runtime/transitions/transition_state.h"
#include "runtime/window/exit_watchdog.h"
#include "runtime/window/termination_watcher.h"
#include "tests/support/poll_until.h"
#include "tests/support/saver_builder.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"
#include "tests/unit/runtime/show/music_saver.h"

using namespace glowmere;
using bench::MsSince;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

std::vector<double> TransitionCloses(int runs) {
    std::vector<double> ms;
    CDisplayDib target;
    target.Create(640, 480);
    CrtRandom random(1);
    for (int i = 0; i < runs; ++i) {
        TheTransition.Reset();
        std::thread runner;
        CreateTransitionEffect(TransitionPicture, TransitionSwitches{}, Rect{0, 0, 640, 480},
                               &target, random);
        if (!StartTransition(runner, 60) ||
            !testing::PollUntil([] { return TheTransition.RunnerStepping != 0; }))
            return {};
        // Somewhere in a pass or its sleep.
        std::this_thread::sleep_for(milliseconds(100 + 13 * i));
        const auto start = Clock::now();
        CloseTransition(runner);
        ms.push_back(MsSince(start));
        DeleteCurrentTransition();
    }
    return ms;
}

std::vector<double> MusicStops(int runs, const std::string& folder) {
    FakeMediaFactory media;
    FakeMediaScript longTrack;
    longTrack.lengthMs = 600000;
    media.SetDefaultScript(longTrack);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        testing::SaverBuilder builder;
        builder.AddBlob("a.wav", "track a").AddBlob("b.wav", "track b");
        testing::MusicSaver saver;
        auto player = saver.MakePlayer(builder, folder + "/music.scr", media, 0, 4);
        std::thread thread;
        if (!player || !player->StartThread(thread) ||
            !testing::PollUntil([&] { return player->State == MusicPlaying; }))
            return {};
        std::this_thread::sleep_for(milliseconds(50 + 97 * i));  // anywhere in its poll
        const auto start = Clock::now();
        player->Stop(thread, milliseconds(CDrawWnd::kCloseLimitMs));
        ms.push_back(MsSince(start));
    }
    return ms;
}

std::vector<double> LoaderStops(int runs) {
    const std::vector<uint8_t> gif = fixtures::BandsAnimation(1920, 1080, 100);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        CAnimatedPicture control;
        std::atomic<int> cancel{0};
        std::thread loader([&] { control.LoadFromMemory(gif, &cancel); });
        testing::PollUntil([&] { return control.GetIsGif(); });
        std::this_thread::sleep_for(milliseconds(100 + 37 * i));
        const auto start = Clock::now();
        cancel = 1;
        loader.join();
        ms.push_back(MsSince(start));
    }
    return ms;
}

std::vector<double> AnimationStops(int runs) {
    // Two frames of a minute each.
    fixtures::GifSpec desc;
    desc.width = 2;
    desc.height = 1;
    desc.palette = {0x000000, 0xFF0000, 0x00FF00};
    desc.frames = {fixtures::SolidFrame(0, 0, 2, 1, 1, 6000),
                   fixtures::SolidFrame(0, 0, 2, 1, 2, 6000)};
    const std::vector<uint8_t> slow = fixtures::MakeGif(desc);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        CAnimatedPicture control;
        if (!control.LoadFromMemory(slow))
            return {};
        control.SetLoop(true);
        control.Draw();
        if (!testing::PollUntil([&] { return control.GetIsAnimating(); }))
            return {};
        std::this_thread::sleep_for(milliseconds(20));
        const auto start = Clock::now();
        control.Stop();
        ms.push_back(MsSince(start));
    }
    return ms;
}

// From SIGTERM to the watchdog's action, the UI thread (this one) taking no events.
std::vector<double> WatchdogActions(int runs, milliseconds limit) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        std::atomic<Clock::rep> actedAt{0};
        ExitWatchdog watchdog(limit, [&] { actedAt = Clock::now().time_since_epoch().count(); });
        TerminationWatcher watcher([] {});
        const auto start = Clock::now();
        ::raise(SIGTERM);
        if (!testing::PollUntil([&] { return actedAt.load() != 0; }))
            return {};
        ms.push_back(std::chrono::duration<double, std::milli>(
                         Clock::time_point(Clock::duration(actedAt.load())) - start)
                         .count());
        QCoreApplication::processEvents();
    }
    return ms;
}

std::vector<double> ChildWaits(int runs, milliseconds limit) {
    std::vector<double> ms;
    ChildWait wait;
    wait.limit = limit;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        if (RunChildProcess({"sleep", "3"}, wait).status != ChildStatus::StillRunning)
            return {};
        ms.push_back(MsSince(start));
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = bench::RunsFromArguments(argc, argv, 5);
    if (runs == 0)
        return 2;
    QCoreApplication app(argc, argv);
    bench::ScratchFolder folder("stop-times-bench");
    folder.HoldTemporaryFiles();

    std::printf("%d runs of each, %u processors online\n\n", runs,
                std::thread::hardware_concurrency());
    bench::PrintTimesHeader();
    bench::PrintTimes("close of a stepping transition runner", TransitionCloses(runs),
                      "70 at most, and a little (one step)");
    bench::PrintTimes(
        "stop of the music thread while a track plays", MusicStops(runs, folder.path),
        "< 500 (the close waits " + std::to_string(CDrawWnd::kCloseLimitMs) + " at most)");
    bench::PrintTimes(
        "stop of a 100-frame full-HD GIF load", LoaderStops(runs),
        "< 100 (the close waits " + std::to_string(CDrawWnd::kCloseLimitMs) + " at most)");
    bench::PrintTimes("stop of an animation waiting out a frame of a minute", AnimationStops(runs),
                      "< 10");
    const milliseconds watchdog(ExitWatchdog::kProgramLimit);
    bench::PrintTimes("SIGTERM to the exit watchdog's action, UI thread busy",
                      WatchdogActions(runs, watchdog), "1500 to 1600 (its limit, never sooner)");
    bench::PrintTimes("wait for a helper program that runs on", ChildWaits(runs, milliseconds(200)),
                      "200 to 250 (its limit)");
    return 0;
}
