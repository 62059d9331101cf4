// What background music costs while nothing else moves, by hand (never as a test):
// a full-screen show of one picture that, once shown, stands still, on a private
// X server, without music and with one track of each kind playing to the null
// output. Prints the program's processor time as a share of one core.
//
//   music_idle_bench [seconds=20] [width=1920] [height=1080]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/run_program.h"
#include "bench/saver_process.h"
#include "bench/scratch_folder.h"
#include "runtime/archive/saver_archive.h"
#include "tests/support/process_stats.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_server.h"
#include "tests/unit/platform/media/media_clips.h"

using namespace glowmere;

namespace {

// `seconds` of a piano note every quarter at 120 beats a minute.
std::string LongMelody(int seconds) {
    using namespace glowmere::testing;
    // A tempo of 500000 µs a quarter (120 beats a minute), then a program change to instrument 0
    // on channel 0; the string is built with an explicit length of 2 because its second byte is
    // zero and would otherwise end the literal.
    std::string track = MidiTempo(0, 500000) + MidiVarLen(0) + std::string("\xC0\x00", 2);
    const int notes[] = {60, 64, 67, 72, 67, 64};
    // Two quarters a second, so `seconds` of music take seconds * 2 notes, cycling through the six
    // pitches: 50 seconds give 100 notes.
    for (int i = 0; i < seconds * 2; ++i) {
        const char note = static_cast<char>(notes[i % 6]);
        track += MidiVarLen(0) + std::string{'\x90', note, '\x64'};
        // Each note is released 480 ticks after it starts, with no gap before the next note-on.
        track += MidiVarLen(480) + std::string{'\x80', note, '\x00'};
    }
    track += MidiEndOfTrack(0);
    return MidiFileBytes(480, {track}, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    const std::string width = argc > 2 ? argv[2] : "1920";
    const std::string height = argc > 3 ? argv[3] : "1080";
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: %s [seconds=20] [width=1920] [height=1080]\n", argv[0]);
        return 2;
    }
    testing::XvfbServer xvfb;
    std::string why;
    if (!xvfb.Start(&why, width + "x" + height + "x24")) {
        std::fprintf(stderr, "cannot start Xvfb: %s\n", why.c_str());
        return 1;
    }
    // `dir` holds the picture, clips and archive. `tmp` is a separate folder handed to each saver
    // process.
    bench::ScratchFolder dir("music-idle-bench"), tmp("music-idle-bench-tmp");
    dir.HoldTemporaryFiles();

    const std::string picture = dir.File("still.jpg");
    // The tracks run 30 s longer than the measured span, which covers the 8 s settle and leaves a
    // margin, so a long track never ends during the measurement. Only short.mid is meant to end
    // and open again.
    const int trackSeconds = static_cast<int>(seconds) + 30;
    testing::ClipSpec mp3;
    mp3.seconds = trackSeconds;
    mp3.width = 0;
    testing::ClipSpec wav = mp3;
    wav.audioCodec = "pcm_s16le";
    if (!bench::RunProgram({"convert", "-size", "1600x1200", "gradient:#204080-#a0c0e0", "-quality",
                            "90", picture}) ||
        !testing::MakeClip(dir.File("tone.mp3"), mp3) ||
        !testing::MakeClip(dir.File("tone.wav"), wav)) {
        std::fprintf(stderr, "convert or ffmpeg failed\n");
        return 1;
    }
    if (!testing::WriteFileBytes(dir.File("melody.mid"), LongMelody(trackSeconds)) ||
        !testing::WriteFileBytes(dir.File("short.mid"), testing::MelodyMidi())) {
        std::fprintf(stderr, "cannot write the melodies\n");
        return 1;
    }

    struct Show {
        const char* what;
        const char* track;  // none: no music
    };
    const Show shows[] = {
        {"no music", nullptr},
        {"an .mp3 track", "tone.mp3"},
        {"a .wav track", "tone.wav"},
        {"a .mid track", "melody.mid"},
        {"a 1.5 s .mid track, opened again at each end", "short.mid"},
    };
    std::printf("one picture standing still, %s x %s, %.0f s each, sound to the null output\n\n",
                width.c_str(), height.c_str(), seconds);
    std::printf("| show | CPU, share of one core | exit after SIGTERM |\n|---|---|---|\n");
    int failures = 0;
    for (const Show& show : shows) {
        testing::SaverBuilder b;
        b.AddFileAs(picture, "still.jpg");
        if (show.track)
            b.AddFileAs(dir.File(show.track), show.track);
        b.settings().PictureTransitionTime = 1;
        const std::string path = dir.File("Idle.scr");
        // Every show rewrites the same Idle.scr. This is only done after the previous saver has
        // been stopped.
        if (b.Write(path) != ArcOk)
            return 1;
        const pid_t pid =
            bench::StartSaver(path, "/s", xvfb.display(), tmp.path, {"GLOWMERE_AUDIO_OUTPUT=null"});
        // The picture's transition is over and the track plays.
        std::this_thread::sleep_for(std::chrono::seconds(8));
        // CPU time is sampled around a wall-clock span measured separately, so a late wake-up from
        // sleep_for stretches `span` instead of inflating the share.
        const long before = testing::ProcessCpuMs(pid);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const long after = testing::ProcessCpuMs(pid);
        const double span =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int code = bench::StopSaver(pid);
        // A non-zero exit or an unreadable CPU reading (negative) counts as a failure, but the row
        // is still printed.
        failures += code != 0 || before < 0 || after < 0;
        // Milliseconds of CPU over seconds of wall time, as a percentage of one core: 300 ms over
        // 20 s gives 1.50 %.
        std::printf("| %s | %.2f %% | %d |\n", show.what,
                    100.0 * static_cast<double>(after - before) / 1000.0 / span, code);
        // Each row is flushed as soon as it is measured, so partial results show up while later
        // shows are still running.
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
