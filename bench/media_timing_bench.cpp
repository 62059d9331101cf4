// How closely the real players keep time, by hand (never as a test): the tests
// only prove what a busy machine cannot undo (never ahead of real time, never
// ending early, a pause never cut short); this measures the rest on the clock.
// Clips made with ffmpeg (a melody written byte by byte), sound to the null output.
//   - a play to its end: when the end notice comes, against the clip's length;
//   - an open that gives up at a limit of 1 ms, and one of a damaged movie;
//   - the music thread: from a track's end to the next one playing, with and
//     without a pause, and a lone MIDI track played again.
//
//   media_timing_bench [runs=3]
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/scratch_folder.h"
#include "bench/timing_table.h"
#include "platform/media/media_device.h"
#include "runtime/show/music_player.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/platform/media/media_clips.h"
#include "tests/unit/runtime/show/music_saver.h"

using namespace glowmere;
using bench::MsSince;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

MediaOptions NullOutput() {
    MediaOptions options;
    options.audioOutput = "null";
    return options;
}

// From Play to the end notice, less the clip's length.
std::vector<double> EndNoticesLate(const std::string& clip, int runs) {
    SystemMediaFactory factory(NullOutput());
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        auto device = factory.CreateDevice(clip);
        if (device->Open(clip, MediaUse::Movie) != MediaResult::Ok)
            return {};
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
        Clock::time_point at;
        const auto start = Clock::now();
        device->Play(false, [&](MediaNotice) {
            std::lock_guard<std::mutex> guard(lock);
            at = Clock::now();
            done = true;
            ended.notify_all();
        });
        std::unique_lock<std::mutex> guard(lock);
        if (!ended.wait_for(guard, std::chrono::seconds(30), [&] { return done; }))
            return {};
        ms.push_back(std::chrono::duration<double, std::milli>(at - start).count() -
                     device->LengthMs());
        guard.unlock();
        device->Close();
    }
    return ms;
}

std::vector<double> OpensGivingUp(const std::string& clip, uint32_t limitMs, int runs) {
    MediaOptions options = NullOutput();
    options.openTimeoutMs = limitMs;
    SystemMediaFactory factory(options);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        auto device = factory.CreateDevice(clip);
        const auto start = Clock::now();
        if (device->Open(clip, MediaUse::Movie) == MediaResult::Ok)
            return {};
        ms.push_back(MsSince(start));
    }
    return ms;
}

// The music thread on the real players: from each track leaving the playing state
// to the next one entering it, for the first `gaps` changes.
std::vector<double> MusicGaps(const std::vector<std::string>& tracks, int pauseSeconds, int gaps,
                              const std::string& folder) {
    testing::SaverBuilder builder;
    for (const std::string& track : tracks)
        builder.AddFile(track);
    SystemMediaFactory media(NullOutput());
    testing::MusicSaver saver;
    auto player = saver.MakePlayer(builder, folder + "/music.scr", media, 0, pauseSeconds);
    if (!player)
        return {};
    std::thread thread;
    if (!player->StartThread(thread))
        return {};

    std::vector<double> ms;
    bool playing = false;
    Clock::time_point left;
    const auto giveUp = Clock::now() + std::chrono::seconds(120);
    while (static_cast<int>(ms.size()) < gaps && Clock::now() < giveUp) {
        const bool now = player->State == MusicPlaying;
        if (playing && !now)
            left = Clock::now();
        if (!playing && now && left != Clock::time_point{})
            ms.push_back(MsSince(left));
        playing = now;
        std::this_thread::sleep_for(milliseconds(1));
    }
    player->Stop(thread, std::chrono::seconds(5));
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = bench::RunsFromArguments(argc, argv, 3);
    if (runs == 0)
        return 2;
    PrepareMediaLocale();
    bench::ScratchFolder folder("media-timing-bench");
    folder.HoldTemporaryFiles();
    const std::string dir = folder.path;
    testing::ClipSpec avi, sound, wave;
    sound.width = 0;
    wave = sound;
    wave.audioCodec = "pcm_s16le";
    const std::string clips[] = {dir + "/pattern.avi", dir + "/tone.mp3", dir + "/tone.wav"};
    if (!testing::MakeClip(clips[0], avi) || !testing::MakeClip(clips[1], sound) ||
        !testing::MakeClip(clips[2], wave)) {
        std::fprintf(stderr, "ffmpeg could not make the clips\n");
        return 1;
    }
    const std::string midi = dir + "/melody.mid";
    if (!testing::WriteFileBytes(midi, testing::MelodyMidi()))
        return 1;
    const std::string cut = dir + "/cut.avi";
    if (!testing::WriteFileBytes(cut, testing::ReadFileBytes(clips[0]).substr(0, 600)))
        return 1;

    std::printf("%d runs of each (music: gaps of one run), %u processors online\n\n", runs,
                std::thread::hardware_concurrency());
    bench::PrintTimesHeader();
    const char* names[] = {"2 s movie (AVI)", "2 s MP3", "2 s WAV"};
    for (int i = 0; i < 3; ++i)
        bench::PrintTimes(std::string("end notice of a ") + names[i] + ", after its length",
                          EndNoticesLate(clips[i], runs),
                          "-500 to 1500 (the null output ends up to 0.5 s early)");
    bench::PrintTimes("end notice of a 1.5 s MIDI melody, after its length",
                      EndNoticesLate(midi, runs), "0 to 1500");
    bench::PrintTimes("open of a movie giving up at a limit of 1 ms",
                      OpensGivingUp(clips[0], 1, runs), "< 1500");
    bench::PrintTimes("open of a movie cut after its header, limit 3000 ms",
                      OpensGivingUp(cut, 3000, runs), "< 3500");
    // (A MIDI file's first open loads its sound font: that is the lone track's row.)
    const std::vector<std::string> playlist = {clips[2], clips[1]};
    bench::PrintTimes("music: a track's end to the next playing, pause 1 s",
                      MusicGaps(playlist, 1, 2 * runs, dir), "1000 to 1800 (the pause, then ours)");
    bench::PrintTimes("music: a track's end to the next playing, no pause",
                      MusicGaps(playlist, 0, 2 * runs, dir), "< 800");
    bench::PrintTimes("music: a lone MIDI track's end to its next play",
                      MusicGaps({midi}, 4, runs, dir), "< 400 (no pause for a lone track)");
    return 0;
}
