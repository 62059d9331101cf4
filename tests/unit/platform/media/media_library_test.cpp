// The media libraries loaded on first use: the real ones give every function the
// devices call, a library that cannot be loaded, or lacks a function, fails the
// device's open with the loader's reason instead of ending the program, and what
// was loaded stays until the process is gone.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/media/fluid_device.h"
#include "platform/media/media_library.h"
#include "platform/media/mpv_device.h"
#include "tests/support/poll_until.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/platform/media/media_clips.h"

namespace glowmere {
namespace {

using media_internal::LoadFluidSynthLibrary;
using media_internal::LoadMpvLibrary;

TEST(MediaLibrary, TheInstalledLibrariesGiveEveryFunctionAndLoadOnce) {
    const MediaOptions defaults;
    std::string error;
    const media_internal::MpvLibrary* mpv = LoadMpvLibrary(defaults.mpvLibrary, error);
    ASSERT_NE(mpv, nullptr) << error;
    EXPECT_NE(mpv->mpv_render_context_render, nullptr);
    EXPECT_EQ(LoadMpvLibrary(defaults.mpvLibrary, error), mpv);
    const media_internal::FluidSynthLibrary* fluid =
        LoadFluidSynthLibrary(defaults.fluidSynthLibrary, error);
    ASSERT_NE(fluid, nullptr) << error;
    EXPECT_NE(fluid->fluid_synth_write_s16, nullptr);
}

TEST(MediaLibrary, AMissingLibraryOrFunctionIsAReasonNotACrash) {
    std::string error;
    EXPECT_EQ(LoadMpvLibrary("libglowmere-absent.so.7", error), nullptr);
    EXPECT_NE(error.find("libglowmere-absent.so.7"), std::string::npos) << error;
    // A library that is there but is not the one asked for.
    error.clear();
    EXPECT_EQ(LoadFluidSynthLibrary("libz.so.1", error), nullptr);
    EXPECT_NE(error.find("libz.so.1 has no function"), std::string::npos) << error;
}

TEST(MediaLibrary, ADeviceWhoseLibraryCannotBeLoadedFailsItsOpenWithTheReason) {
    testing::TempDir dir;
    const std::string midi = dir.File("song.mid");
    std::ofstream(midi, std::ios::binary) << testing::MelodyMidi();
    const std::string movie = dir.File("clip.avi");
    std::ofstream(movie, std::ios::binary) << "any bytes: the library is never reached";

    MediaOptions options;
    options.mpvLibrary = "libglowmere-absent-mpv.so.2";
    options.fluidSynthLibrary = "libglowmere-absent-fluidsynth.so.3";
    struct Case {
        std::unique_ptr<MediaDevice> device;
        std::string path;
        std::string reason;
    };
    Case cases[] = {
        {std::make_unique<MpvDevice>(options), movie,
         "the media player library cannot be loaded: libglowmere-absent-mpv.so.2"},
        {std::make_unique<FluidDevice>(options), midi,
         "the MIDI synthesiser library cannot be loaded: libglowmere-absent-fluidsynth.so.3"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.device->Open(c.path, MediaUse::Movie), MediaResult::Failed);
        EXPECT_FALSE(c.device->IsOpen());
        EXPECT_EQ(c.device->ErrorText().rfind(c.reason, 0), 0u) << c.device->ErrorText();
    }
}

// Half a second of silence: 8 kHz, 16-bit, mono.
std::string SilentWav() {
    constexpr uint32_t kDataBytes = 8000;
    auto le = [](uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    };
    return "RIFF" + le(36 + kDataBytes, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
           le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2) + "data" + le(kDataBytes, 4) +
           std::string(kDataBytes, '\0');
}

// 0 while the program runs, 1 once its end has torn down its statics, 2 once the
// late open is over.
std::atomic<int> g_ending{0};

// A show's close lets a worker that does not stop in time go, and the program ends
// without it: here a device's open that is still under way, past the destruction
// of the program's statics, as the music thread's was when a saver was stopped
// while its player started slowly. The open finds its library as loaded and
// succeeds, and the program ends with its own code.
[[noreturn]] void OpenAsTheProgramEnds(const std::string& wav) {
    // Registered before the library is first loaded, so that it runs after what
    // the load leaves for the program's end: it holds the end until the open is over.
    std::atexit([] {
        g_ending = 1;
        testing::PollUntil([] { return g_ending == 2; });
    });
    MediaOptions options;
    options.audioOutput = "null";
    options.openTimeoutMs = testing::kHangLimitMs;
    {
        MpvDevice first(options);
        if (first.Open(wav, MediaUse::Sound) != MediaResult::Ok) {
            std::fprintf(stderr, "the first open failed: %s\n", first.ErrorText().c_str());
            std::_Exit(10);
        }
    }
    // The headroom is read first thing in an open, before the library is looked up.
    options.headroom = [] {
        testing::PollUntil([] { return g_ending != 0; });
        return MediaHeadroom{};
    };
    std::thread([options, wav] {
        MpvDevice late(options);
        const MediaResult result = late.Open(wav, MediaUse::Sound);
        std::fprintf(stderr, "late open: %s\n",
                     result == MediaResult::Ok ? "ok" : late.ErrorText().c_str());
        late.Close();
        g_ending = 2;
    }).detach();
    std::exit(0);
}

TEST(MediaLibrary, AnOpenStillUnderWayAsTheProgramEndsFindsItsLibrary) {
    // A process of its own that runs only this test, so that nothing loaded the
    // library before it; there the C library fills what is freed and keeps nothing
    // aside for reuse, so that memory used after it was freed shows at once.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // The child runs this body again and ends without removing what it made: its
    // folders go inside this one, which goes when the test ends.
    testing::TempDir forTheChild;
    const testing::ScopedEnv childTmp("TMPDIR", forTheChild.path().c_str());
    const testing::ScopedEnv freedFilled("GLIBC_TUNABLES",
                                         "glibc.malloc.perturb=165:glibc.malloc.tcache_count=0");
    testing::TempDir dir;
    const std::string wav = dir.Write("silence.wav", SilentWav());
    EXPECT_EXIT(OpenAsTheProgramEnds(wav), ::testing::ExitedWithCode(0), "late open: ok");
}

}  // namespace
}  // namespace glowmere
