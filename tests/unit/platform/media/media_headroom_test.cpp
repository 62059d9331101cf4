// The room a media library needs under the process's limits: the readings of the
// limits and their use, the verdict and its reason, the decoder threads a movie
// gets, and devices that fail their open with the reason, before the library is
// loaded or the decoder started, instead of crashing inside the library.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/media/fluid_device.h"
#include "platform/media/media_headroom.h"
#include "platform/media/mpv_device.h"
#include "tests/support/forked.h"
#include "tests/support/poll_until.h"
#include "tests/support/process_stats.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/platform/media/media_clips.h"

namespace glowmere {
namespace {

using media_internal::MediaNeed;

constexpr uint64_t kMB = uint64_t{1} << 20;

TEST(MediaHeadroom, ANeedThatDoesNotFitIsShortWithItsReason) {
    struct Case {
        const char* name;
        MediaHeadroom headroom;
        MediaNeed need;
        std::string reason;  // the start of it; empty: it fits
    };
    const Case cases[] = {
        {"no limits", {}, {4096 * kMB, 500}, ""},
        {"room to spare", {1000 * kMB, 400 * kMB, 100, 50}, {300 * kMB, 20}, ""},
        {"exactly enough", {1000 * kMB, 700 * kMB, 100, 80}, {300 * kMB, 20}, ""},
        {"address space short",
         {600 * kMB, 450 * kMB, 0, 0},
         {300 * kMB, 20},
         "not enough memory to start the media player: it needs about 300 MB of address "
         "space, and the limit leaves 150 MB"},
        {"more mapped than the limit",
         {600 * kMB, 700 * kMB, 0, 0},
         {1, 0},
         "not enough memory to start the media player: it needs about 0 MB of address space, "
         "and the limit leaves 0 MB"},
        {"tasks short",
         {0, 0, 24, 10},
         {0, 20},
         "too few threads left to start the media player: it needs about 20, and the user's "
         "process limit leaves 14"},
        {"more tasks than the limit", {0, 0, 24, 30}, {0, 1}, "too few threads left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said =
            media_internal::ShortOfHeadroom(c.headroom, c.need, "the media player");
        if (c.reason.empty())
            EXPECT_EQ(said, "");
        else
            EXPECT_EQ(said.rfind(c.reason, 0), 0u) << said;
    }
}

TEST(MediaHeadroom, TheLimitsAndTheirUseAreReadFromTheSystem) {
    // The address space limit and the address space mapped, in a child that sets one.
    EXPECT_EQ(testing::RunForked([] {
                  const long mappedKb = testing::ProcessStatusKb(::getpid(), "VmSize");
                  const rlim_t limit = static_cast<rlim_t>(mappedKb + 200 * 1024) << 10;
                  const rlimit r{limit, limit};
                  if (::setrlimit(RLIMIT_AS, &r) != 0)
                      return 1;
                  const MediaHeadroom h = ReadMediaHeadroom();
                  if (h.addressLimit != limit)
                      return 2;
                  const uint64_t used = static_cast<uint64_t>(mappedKb) << 10;
                  if (h.addressUsed < used / 2 || h.addressUsed > used + 100 * kMB)
                      return 3;
                  return 0;
              }),
              0);
    // The task limit holds for a user that is not root, and the user's tasks count.
    EXPECT_EQ(testing::RunAsNormalUser([] {
                  const rlimit r{4000, 4000};
                  if (::setrlimit(RLIMIT_NPROC, &r) != 0)
                      return 1;
                  const MediaHeadroom h = ReadMediaHeadroom();
                  if (h.taskLimit != 4000)
                      return 2;
                  if (h.tasksUsed < 1 || h.tasksUsed >= 4000)
                      return 3;
                  return 0;
              }),
              0);
    // Without limits (and for root, whom the task limit does not hold), none.
    EXPECT_EQ(testing::RunForked([] {
                  const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
                  ::setrlimit(RLIMIT_AS, &none);
                  const MediaHeadroom h = ReadMediaHeadroom();
                  if (h.addressLimit != 0)
                      return 1;
                  if (::getuid() == 0 && h.taskLimit != 0)
                      return 2;
                  return 0;
              }),
              0);
}

TEST(MediaHeadroom, MoviesGetTheDecoderThreadsTheirLimitsAndPicturesAllow) {
    // Under a task limit, only what it leaves beside the player's own threads, and
    // never none.
    const int free = media_internal::MovieDecoderThreads({});
    EXPECT_GE(free, 2);
    EXPECT_LE(free, 16);
    EXPECT_EQ(media_internal::MovieDecoderThreads({0, 0, 1000, 1000}), 1);
    const int some = media_internal::MovieDecoderThreads({0, 0, 1000, 983});
    EXPECT_GE(some, 1);
    EXPECT_LE(some, 3);

    // Each decoder thread holds a picture of its own: fewer for larger pictures.
    EXPECT_EQ(media_internal::DecoderThreadsFor({1920, 1080}, 9), 9);
    EXPECT_EQ(media_internal::DecoderThreadsFor({7680, 4320}, 9), 1);
    EXPECT_EQ(media_internal::DecoderThreadsFor({3840, 2160}, 2), 2);
    EXPECT_LT(media_internal::DecoderThreadsFor({3840, 2160}, 16),
              media_internal::DecoderThreadsFor({1920, 1080}, 16));

    // The largest picture a standard level allows plays; larger ones do not.
    EXPECT_TRUE(media_internal::PictureSizePlayable({8192, 4352}));
    EXPECT_TRUE(media_internal::PictureSizePlayable({7680, 4320}));
    EXPECT_FALSE(media_internal::PictureSizePlayable({8000, 8000}));
    EXPECT_FALSE(media_internal::PictureSizePlayable({16384, 2200}));

    // Pictures beyond ultra HD (and beyond what is seen) are reduced, keeping
    // their shape, to about that area.
    EXPECT_EQ(media_internal::ReducedPicture({1920, 1080}, {1920, 1080}), (MediaSize{1920, 1080}));
    EXPECT_EQ(media_internal::ReducedPicture({3840, 2160}, {1920, 1080}), (MediaSize{3840, 2160}));
    EXPECT_EQ(media_internal::ReducedPicture({7680, 4320}, {1920, 1080}), (MediaSize{3840, 2160}));
    EXPECT_EQ(media_internal::ReducedPicture({7680, 4320}, {7680, 4320}), (MediaSize{7680, 4320}));
}

// A reading short of room, or one that runs out once the file is open.
std::function<MediaHeadroom()> Readings(std::vector<MediaHeadroom> readings) {
    auto next = std::make_shared<std::atomic<size_t>>(0);
    return [readings = std::move(readings), next] {
        const size_t at = std::min(next->fetch_add(1), readings.size() - 1);
        return readings[at];
    };
}

TEST(MediaHeadroom, ADeviceShortOfRoomFailsItsOpenBeforeItsLibraryLoads) {
    testing::TempDir dir;
    const std::string midi = dir.Write("song.mid", testing::MelodyMidi());
    const std::string movie = dir.Write("clip.avi", "the library is never reached");
    MediaOptions options;
    // Were the library loaded, the open would fail for want of it instead.
    options.mpvLibrary = "libglowmere-absent-mpv.so.2";
    options.fluidSynthLibrary = "libglowmere-absent-fluidsynth.so.3";
    struct Case {
        const char* name;
        MediaHeadroom headroom;
        bool midi;
        MediaUse use;
        std::string reason;
    };
    const Case cases[] = {
        {"a movie without address space",
         {500 * kMB, 490 * kMB, 0, 0},
         false,
         MediaUse::Movie,
         "not enough memory to start the media player"},
        {"a sound without threads",
         {0, 0, 24, 20},
         false,
         MediaUse::Sound,
         "too few threads left to start the media player"},
        {"MIDI without address space",
         {500 * kMB, 499 * kMB, 0, 0},
         true,
         MediaUse::Sound,
         "not enough memory to start the MIDI synthesiser"},
        {"MIDI without threads",
         {0, 0, 8, 8},
         true,
         MediaUse::Sound,
         "too few threads left to start the MIDI synthesiser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.headroom = Readings({c.headroom});
        std::unique_ptr<MediaDevice> device;
        if (c.midi)
            device = std::make_unique<FluidDevice>(options);
        else
            device = std::make_unique<MpvDevice>(options);
        EXPECT_EQ(device->Open(c.midi ? midi : movie, c.use), MediaResult::Failed);
        EXPECT_FALSE(device->IsOpen());
        EXPECT_EQ(device->ErrorText().rfind(c.reason, 0), 0u) << device->ErrorText();
    }
}

TEST(MediaHeadroom, AMovieWhosePicturesHaveNoRoomFailsBeforeItsDecoderStarts) {
    PrepareMediaLocale();
    testing::TempDir dir;
    const std::string clip = dir.File("clip.avi");
    const std::string wide = dir.File("wide.mp4");
    ASSERT_TRUE(testing::MakeClip(clip, {}) &&
                testing::MakeClip(wide, testing::SilentH264Clip(16384, 2200, 1, 1)))
        << "ffmpeg cannot make the clips";
    MediaOptions options;
    options.audioOutput = "null";
    options.openTimeoutMs = testing::kHangLimitMs;

    // Room to start the player, none left for its pictures once the file is open.
    options.headroom = Readings({{}, {1000 * kMB, 1000 * kMB, 0, 0}});
    MpvDevice starved(options);
    EXPECT_EQ(starved.Open(clip, MediaUse::Movie), MediaResult::Failed);
    EXPECT_EQ(starved.ErrorText().rfind("not enough memory to start the media player", 0), 0u)
        << starved.ErrorText();
    EXPECT_FALSE(starved.IsOpen());

    // Pictures larger than any standard level allows are not decoded at all.
    options.headroom = nullptr;
    MpvDevice device(options);
    EXPECT_EQ(device.Open(wide, MediaUse::Movie), MediaResult::Failed);
    EXPECT_EQ(device.ErrorText(), "the movie's pictures are too large to play: 16384 x 2200");
    // The same device opens a movie of a size it plays.
    EXPECT_EQ(device.Open(clip, MediaUse::Movie), MediaResult::Ok) << device.ErrorText();
}

}  // namespace
}  // namespace glowmere
