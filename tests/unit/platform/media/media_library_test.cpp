// The media libraries loaded on first use: the real ones give every function the
// devices call, and a library that cannot be loaded, or lacks a function, fails
// the device's open with the loader's reason instead of ending the program.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/media/fluid_device.h"
#include "platform/media/media_library.h"
#include "platform/media/mpv_device.h"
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

}  // namespace
}  // namespace glowmere
