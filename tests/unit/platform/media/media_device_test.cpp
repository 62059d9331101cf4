// The real media devices on clips the test makes: opening, length, playing to the
// end with its notice, pause and resume, stop, seek, sound or not, movie frames,
// damaged files, and MIDI through fluidsynth. Sound goes to the null output. The
// tests wait for what the devices do; a busy machine may make them slower than
// real time but never faster, and how late they are is for the benchmarks to tell.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "platform/media/fluid_device.h"
#include "platform/media/media_device.h"
#include "platform/media/mpv_device.h"
#include "runtime/base/media_kind.h"
#include "tests/support/poll_until.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/platform/media/media_clips.h"

namespace glowmere {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// mpv's null output reports the end of a sound while its simulated buffer (about
// 0.4 s) still holds the last of it, and its position may run ahead by as much; real
// outputs play it out first.
constexpr long kEarlyEndMs = 500;
// MPEG streams start a few milliseconds in.
constexpr uint32_t kStartOffsetMs = 50;

// Milliseconds since `start`.
long Since(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The clips, made once for the whole suite.
struct Clips {
    testing::TempDir dir;
    std::string avi, mpg, wav, mp3, silentAvi, midi;
    bool made = false;

    Clips() {
        avi = dir.File("pattern.avi");
        mpg = dir.File("pattern.mpg");
        wav = dir.File("tone.wav");
        mp3 = dir.File("tone.mp3");
        silentAvi = dir.File("silent.avi");
        testing::ClipSpec mpeg1;
        mpeg1.videoCodec = "mpeg1video";
        mpeg1.audioCodec = "mp2";
        mpeg1.format = "mpeg";
        testing::ClipSpec sound;
        sound.width = 0;
        testing::ClipSpec wave = sound;
        wave.audioCodec = "pcm_s16le";
        testing::ClipSpec silent;
        silent.audioCodec.clear();
        made = testing::MakeClip(avi, {}) && testing::MakeClip(mpg, mpeg1) &&
               testing::MakeClip(wav, wave) && testing::MakeClip(mp3, sound) &&
               testing::MakeClip(silentAvi, silent);
        midi = dir.Write("melody.mid", testing::MelodyMidi());
    }
};

// Sound to the null output. The player's open limit is for a user waiting on a
// movie; here it only catches a hang, so that a busy machine or a sanitizer build
// that opens slowly fails nothing.
MediaOptions NullOutput() {
    MediaOptions options;
    options.audioOutput = "null";
    options.openTimeoutMs = testing::kHangLimitMs;
    return options;
}

const Clips& GetClips() {
    static Clips clips;
    return clips;
}

// Collects the notices of one play.
class NoticeWaiter {
  public:
    MediaNoticeCallback Callback() {
        return [this](MediaNotice notice) {
            std::lock_guard<std::mutex> guard(lock_);
            notices_.push_back(notice);
            at_ = Clock::now();
            changed_.notify_all();
        };
    }
    std::optional<MediaNotice> Wait(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> guard(lock_);
        if (!changed_.wait_for(guard, limit, [&] { return !notices_.empty(); }))
            return std::nullopt;
        return notices_.front();
    }
    std::vector<MediaNotice> All() {
        std::lock_guard<std::mutex> guard(lock_);
        return notices_;
    }
    Clock::time_point At() {
        std::lock_guard<std::mutex> guard(lock_);
        return at_;
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<MediaNotice> notices_;
    Clock::time_point at_;
};

class MediaDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PrepareMediaLocale();
        ASSERT_TRUE(GetClips().made) << "ffmpeg could not make the test clips";
    }
    std::unique_ptr<MediaDevice> OpenDevice(const std::string& path,
                                            MediaUse use = MediaUse::Movie) {
        auto device = factory_.CreateDevice(path);
        const MediaResult result = device->Open(path, use);
        EXPECT_EQ(result, MediaResult::Ok) << path << ": " << device->ErrorText();
        return device;
    }
    SystemMediaFactory factory_{NullOutput()};
};

struct ClipCase {
    const char* name;
    std::string Clips::*path;
    uint32_t lengthMs;
    bool hasSound;
    bool hasVideo;
};

const ClipCase kClipCases[] = {
    {"avi", &Clips::avi, 2000, true, true},
    {"mpg", &Clips::mpg, 2000, true, true},
    {"wav", &Clips::wav, 2000, true, false},
    {"mp3", &Clips::mp3, 2000, true, false},
    {"silent avi", &Clips::silentAvi, 2000, false, true},
    {"midi", &Clips::midi, 1500, true, false},
};

TEST_F(MediaDeviceTest, OpenReportsLengthSoundAndPicture) {
    for (const ClipCase& c : kClipCases) {
        SCOPED_TRACE(c.name);
        auto device = OpenDevice(GetClips().*c.path);
        ASSERT_TRUE(device->IsOpen());
        EXPECT_NEAR(static_cast<double>(device->LengthMs()), c.lengthMs, 100.0);
        EXPECT_EQ(device->HasSound(), c.hasSound);
        EXPECT_EQ(device->HasVideo(), c.hasVideo);
        EXPECT_EQ(device->Mode(), MediaMode::Stopped);
        EXPECT_LT(device->PositionMs(), kStartOffsetMs);
        if (c.hasVideo) {
            EXPECT_EQ(device->NativeSize(), (MediaSize{320, 240}));
            EXPECT_EQ(device->Destination(), (Rect{0, 0, 320, 240}));
        }
        device->Close();
        EXPECT_FALSE(device->IsOpen());
        EXPECT_EQ(device->Mode(), MediaMode::NotReady);
    }
}

TEST_F(MediaDeviceTest, SoundUseNeverShowsAPicture) {
    auto device = OpenDevice(GetClips().avi, MediaUse::Sound);
    EXPECT_TRUE(device->HasSound());
    EXPECT_FALSE(device->HasVideo());
    CDisplayDib frame;
    EXPECT_FALSE(device->RenderFrame(frame));
}

// Each clip plays to its end, never ahead of real time, and reports Successful
// once; the device then stands at the end, and playing again from there ends at once.
class PlayToEndTest : public MediaDeviceTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(PlayToEndTest, PlaysInRealTimeAndReportsTheEnd) {
    const ClipCase& c = GetParam();
    auto device = OpenDevice(GetClips().*c.path);
    NoticeWaiter waiter;
    const auto start = Clock::now();
    ASSERT_EQ(device->Play(false, waiter.Callback()), MediaResult::Ok);
    EXPECT_EQ(device->Mode(), MediaMode::Playing);
    // The position moves on, no faster than the clock.
    uint32_t at = 0;
    EXPECT_TRUE(testing::PollUntil([&] {
        at = device->PositionMs();
        return at > 300 || waiter.Wait(0ms).has_value();
    }));
    EXPECT_LE(at, static_cast<uint32_t>(Since(start) + kEarlyEndMs));

    ASSERT_EQ(waiter.Wait(testing::kHangLimit), MediaNotice::Successful);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(waiter.At() - start);
    EXPECT_GE(took.count(), static_cast<long>(c.lengthMs) - kEarlyEndMs);
    EXPECT_EQ(device->Mode(), MediaMode::Stopped);
    EXPECT_EQ(device->PositionMs(), device->LengthMs());

    NoticeWaiter again;
    ASSERT_EQ(device->Play(false, again.Callback()), MediaResult::Ok);
    EXPECT_EQ(device->PositionMs(), device->LengthMs()) << "started over";
    EXPECT_EQ(again.Wait(testing::kHangLimit), MediaNotice::Successful);
    device->Close();
    EXPECT_EQ(waiter.All().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Clips, PlayToEndTest,
                         ::testing::Values(kClipCases[0], kClipCases[1], kClipCases[2],
                                           kClipCases[3], kClipCases[5]),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// Pause holds the position, Resume plays on from it, and the play's notice still
// comes at the end, later by the time spent paused.
class PauseResumeTest : public MediaDeviceTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(PauseResumeTest, PauseHoldsThePositionAndResumePlaysOn) {
    const ClipCase& c = GetParam();
    auto device = OpenDevice(GetClips().*c.path);
    NoticeWaiter waiter;
    const auto start = Clock::now();
    ASSERT_EQ(device->Play(false, waiter.Callback()), MediaResult::Ok);
    ASSERT_TRUE(testing::PollUntil([&] { return device->PositionMs() > 300; }));
    ASSERT_EQ(device->Pause(), MediaResult::Ok);
    const auto paused = Clock::now();
    EXPECT_EQ(device->Mode(), MediaMode::Paused);
    std::this_thread::sleep_for(100ms);
    const uint32_t held = device->PositionMs();
    std::this_thread::sleep_for(700ms);
    EXPECT_NEAR(static_cast<double>(device->PositionMs()), held, 30.0);
    EXPECT_FALSE(waiter.Wait(0ms));

    ASSERT_EQ(device->Resume(), MediaResult::Ok);
    const long pausedMs = Since(paused);
    EXPECT_EQ(device->Mode(), MediaMode::Playing);
    EXPECT_TRUE(testing::PollUntil(
        [&] { return device->PositionMs() > held + 200 || waiter.Wait(0ms).has_value(); }));
    ASSERT_EQ(waiter.Wait(testing::kHangLimit), MediaNotice::Successful);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(waiter.At() - start);
    EXPECT_GE(took.count(), static_cast<long>(c.lengthMs) + pausedMs - kEarlyEndMs)
        << "later by the time spent paused";
}

INSTANTIATE_TEST_SUITE_P(Clips, PauseResumeTest,
                         ::testing::Values(kClipCases[0], kClipCases[3], kClipCases[5]),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediaDeviceTest, ResumeWithoutPauseFails) {
    for (const std::string* path : {&GetClips().wav, &GetClips().midi}) {
        auto device = OpenDevice(*path);
        EXPECT_EQ(device->Resume(), MediaResult::Failed) << *path;
        EXPECT_EQ(device->Mode(), MediaMode::Stopped);
    }
}

TEST_F(MediaDeviceTest, StopAbortsThePlayAndKeepsThePosition) {
    for (const std::string* path : {&GetClips().avi, &GetClips().midi}) {
        SCOPED_TRACE(*path);
        auto device = OpenDevice(*path);
        NoticeWaiter waiter;
        const auto start = Clock::now();
        ASSERT_EQ(device->Play(false, waiter.Callback()), MediaResult::Ok);
        ASSERT_TRUE(testing::PollUntil([&] { return device->PositionMs() > 200; }));
        ASSERT_EQ(device->Stop(), MediaResult::Ok);
        const long stoppedAt = Since(start);
        EXPECT_EQ(waiter.Wait(testing::kHangLimit), MediaNotice::Aborted);
        EXPECT_EQ(device->Mode(), MediaMode::Stopped);
        const uint32_t at = device->PositionMs();
        EXPECT_GT(at, 200u);
        EXPECT_LE(at, static_cast<uint32_t>(stoppedAt + kEarlyEndMs));
        std::this_thread::sleep_for(300ms);
        EXPECT_NEAR(static_cast<double>(device->PositionMs()), at, 30.0);
        EXPECT_EQ(waiter.All().size(), 1u);
    }
}

TEST_F(MediaDeviceTest, ANewPlaySupersedesThePendingOneAndCloseAbortsIt) {
    auto device = OpenDevice(GetClips().mp3);
    NoticeWaiter first, second;
    ASSERT_EQ(device->Play(false, first.Callback()), MediaResult::Ok);
    ASSERT_EQ(device->Play(false, second.Callback()), MediaResult::Ok);
    EXPECT_EQ(first.Wait(testing::kHangLimit), MediaNotice::Superseded);
    device->Close();
    // Close delivers before it returns.
    EXPECT_EQ(second.Wait(0ms), MediaNotice::Aborted);
}

TEST_F(MediaDeviceTest, SeekMovesThePositionWhateverTheMode) {
    for (const std::string* path : {&GetClips().avi, &GetClips().wav, &GetClips().midi}) {
        SCOPED_TRACE(*path);
        auto device = OpenDevice(*path);
        const uint32_t length = device->LengthMs();
        ASSERT_EQ(device->Seek(length - 1000), MediaResult::Ok);
        EXPECT_EQ(device->Mode(), MediaMode::Stopped);
        EXPECT_NEAR(static_cast<double>(device->PositionMs()), length - 1000, 100.0);

        // Played from there, the rest lasts a second: never less, and it does end.
        NoticeWaiter waiter;
        const auto start = Clock::now();
        ASSERT_EQ(device->Play(false, waiter.Callback()), MediaResult::Ok);
        ASSERT_EQ(waiter.Wait(testing::kHangLimit), MediaNotice::Successful);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(waiter.At() - start);
        EXPECT_GT(took.count(), 1000 - kEarlyEndMs);

        // Back towards the start while playing, from further on.
        NoticeWaiter again;
        ASSERT_EQ(device->Seek(0), MediaResult::Ok);
        ASSERT_EQ(device->Play(false, again.Callback()), MediaResult::Ok);
        ASSERT_TRUE(testing::PollUntil([&] { return device->PositionMs() > 300; }));
        ASSERT_EQ(device->Seek(200), MediaResult::Ok);
        const auto sought = Clock::now();
        EXPECT_EQ(device->Mode(), MediaMode::Playing);
        const uint32_t after = device->PositionMs();
        EXPECT_GE(after, 200u - kStartOffsetMs);
        EXPECT_LE(after, static_cast<uint32_t>(200 + Since(sought) + kEarlyEndMs));
    }
}

TEST_F(MediaDeviceTest, RepeatingPlayStartsOverAndNeverEnds) {
    for (const std::string* path : {&GetClips().wav, &GetClips().midi}) {
        SCOPED_TRACE(*path);
        auto device = OpenDevice(*path);
        NoticeWaiter waiter;
        const uint32_t from = device->LengthMs() - 300;
        ASSERT_EQ(device->Seek(from), MediaResult::Ok);
        ASSERT_EQ(device->Play(true, waiter.Callback()), MediaResult::Ok);
        // Past the end it comes back to the start, still playing.
        EXPECT_TRUE(testing::PollUntil([&] { return device->PositionMs() + 100 < from; }));
        EXPECT_EQ(device->Mode(), MediaMode::Playing);
        EXPECT_FALSE(waiter.Wait(0ms));
        device->Stop();
        EXPECT_EQ(waiter.Wait(testing::kHangLimit), MediaNotice::Aborted);
    }
}

bool AllOpaque(const CDisplayDib& dib) {
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < dib.GetWidth(); ++x)
            if ((dib.GetPixel(x, y) >> 24) != 0xFF)
                return false;
    return true;
}

size_t DistinctColours(const CDisplayDib& dib) {
    std::set<uint32_t> colours;
    for (int y = 0; y < dib.GetHeight(); y += 2)
        for (int x = 0; x < dib.GetWidth(); x += 2)
            colours.insert(dib.GetPixel(x, y));
    return colours.size();
}

double MeanDifference(const CDisplayDib& a, const CDisplayDib& b) {
    double sum = 0;
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) {
            const uint32_t p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            for (int shift = 0; shift < 24; shift += 8)
                sum += std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                static_cast<int>((q >> shift) & 0xFF));
        }
    }
    return sum / (3.0 * a.GetWidth() * a.GetHeight());
}

// The first frame is there as soon as the movie is open, the last one stays after
// the end; both show the pattern, and they differ. Frames arrive at the movie's
// rate while it plays.
TEST_F(MediaDeviceTest, MovieFramesFirstAndLast) {
    for (const std::string* path : {&GetClips().avi, &GetClips().mpg}) {
        SCOPED_TRACE(*path);
        auto device = factory_.CreateDevice(*path);
        std::atomic<int> frames{0};
        device->SetFrameCallback([&] { ++frames; });
        ASSERT_EQ(device->Open(*path, MediaUse::Movie), MediaResult::Ok);
        CDisplayDib first, last;
        ASSERT_TRUE(device->RenderFrame(first));
        EXPECT_EQ(first.GetWidth(), 320);
        EXPECT_EQ(first.GetHeight(), 240);
        EXPECT_TRUE(AllOpaque(first));
        EXPECT_GT(DistinctColours(first), 20u);

        NoticeWaiter waiter;
        const int before = frames;
        ASSERT_EQ(device->Play(false, waiter.Callback()), MediaResult::Ok);
        ASSERT_EQ(waiter.Wait(testing::kHangLimit), MediaNotice::Successful);
        // New frames came while it played (how many a second: media_movie_bench).
        EXPECT_GE(frames - before, 2);

        ASSERT_TRUE(device->RenderFrame(last));
        EXPECT_TRUE(AllOpaque(last));
        EXPECT_GT(DistinctColours(last), 20u);
        EXPECT_GT(MeanDifference(first, last), 1.0);
    }
}

// A new destination renders at its size, stretched to it whatever the shape.
TEST_F(MediaDeviceTest, FramesFollowTheDestinationSize) {
    auto device = OpenDevice(GetClips().avi);
    const Rect sizes[] = {{10, 20, 170, 140}, {0, 0, 64, 200}, {0, 0, 640, 480}};
    for (const Rect& r : sizes) {
        device->SetDestination(r);
        EXPECT_EQ(device->Destination(), r);
        CDisplayDib frame;
        ASSERT_TRUE(device->RenderFrame(frame));
        EXPECT_EQ(frame.GetWidth(), r.Width());
        EXPECT_EQ(frame.GetHeight(), r.Height());
        EXPECT_TRUE(AllOpaque(frame));
        EXPECT_GT(DistinctColours(frame), 10u);
    }
    EXPECT_EQ(device->NativeSize(), (MediaSize{320, 240}));
}

// A movie of four plain quarters, red, green (top), blue, yellow (bottom), 320x240.
std::string MakeQuarters(const testing::TempDir& dir) {
    const std::string path = dir.File("quarters.avi");
    const std::string quarters =
        "color=c=red:s=320x240:r=25:d=1,"
        "drawbox=x=160:y=0:w=160:h=120:c=lime:t=fill,"
        "drawbox=x=0:y=120:w=160:h=120:c=blue:t=fill,"
        "drawbox=x=160:y=120:w=160:h=120:c=yellow:t=fill";
    return testing::RunQuietly({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i", quarters, "-c:v",
                                "mpeg4", "-q:v", "2", path})
               ? path
               : "";
}

// The colour of a frame's pixel: 'r', 'g', 'b', 'y' or '?'.
char QuarterAt(const CDisplayDib& frame, int x, int y) {
    const uint32_t p = frame.GetPixel(x, y);
    const bool r = (p >> 16 & 0xFF) > 160, g = (p >> 8 & 0xFF) > 160, b = (p & 0xFF) > 160;
    const bool r0 = (p >> 16 & 0xFF) < 90, g0 = (p >> 8 & 0xFF) < 90, b0 = (p & 0xFF) < 90;
    if (r && g0 && b0)
        return 'r';
    if (r0 && g && b0)
        return 'g';
    if (r0 && g0 && b)
        return 'b';
    if (r && g && b0)
        return 'y';
    return '?';
}

// With a visible area the frames hold only the destination's part inside it,
// scaled and cut by the player: none is larger than the area, however large the
// movie is shown, and each shows the part of the movie that lies there.
TEST_F(MediaDeviceTest, FramesHoldOnlyTheVisiblePartOfTheDestination) {
    testing::TempDir dir;
    const std::string path = MakeQuarters(dir);
    ASSERT_FALSE(path.empty()) << "ffmpeg cannot make the clip";
    struct Case {
        const char* name;
        Rect destination;  // empty: none set
        Rect visible;
        MediaSize frame;
        // The colours at the frame's points, in order.
        std::vector<std::pair<Point, char>> seen;
    };
    const Case cases[] = {
        {"doubled, its top-left quarter seen",
         {0, 0, 640, 480},
         {0, 0, 320, 240},
         {320, 240},
         {{{20, 20}, 'r'}, {{300, 220}, 'r'}, {{160, 120}, 'r'}}},
        {"doubled and moved, its bottom-right quarter seen",
         {-320, -240, 320, 240},
         {0, 0, 320, 240},
         {320, 240},
         {{{20, 20}, 'y'}, {{300, 220}, 'y'}}},
        {"its own size, off the right and the bottom",
         {100, 50, 420, 290},
         {0, 0, 320, 240},
         {220, 190},
         {{{60, 40}, 'r'}, {{200, 40}, 'g'}, {{60, 150}, 'b'}, {{200, 150}, 'y'}}},
        {"no destination: shrunk to fit",
         {},
         {0, 0, 160, 100},
         {133, 100},
         {{{25, 25}, 'r'}, {{108, 25}, 'g'}, {{25, 75}, 'b'}, {{108, 75}, 'y'}}},
        {"no visible area: the whole destination",
         {0, 0, 400, 300},
         {},
         {400, 300},
         {{{20, 20}, 'r'}, {{380, 20}, 'g'}, {{20, 280}, 'b'}, {{380, 280}, 'y'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = factory_.CreateDevice(path);
        device->SetVisibleArea(c.visible);
        ASSERT_EQ(device->Open(path, MediaUse::Movie), MediaResult::Ok) << device->ErrorText();
        if (!c.destination.IsEmpty())
            device->SetDestination(c.destination);
        CDisplayDib frame;
        ASSERT_TRUE(device->RenderFrame(frame));
        EXPECT_EQ(frame.GetWidth(), c.frame.width);
        EXPECT_EQ(frame.GetHeight(), c.frame.height);
        for (const auto& [at, colour] : c.seen)
            EXPECT_EQ(QuarterAt(frame, at.x, at.y), colour) << "at " << at.x << ", " << at.y;
        // The frame's edges are the movie's, not a border.
        EXPECT_NE(QuarterAt(frame, 0, 0), '?');
        EXPECT_NE(QuarterAt(frame, frame.GetWidth() - 1, frame.GetHeight() - 1), '?');
    }
}

// Whatever is wrong with a file, the open fails, leaves the device closed and says
// why; none waits for ever (a pipe nobody writes to would).
TEST_F(MediaDeviceTest, DamagedOrMissingFilesFailTheOpenInTime) {
    testing::TempDir dir;
    std::mt19937 random(7);
    std::string noise(64 * 1024, '\0');
    for (char& ch : noise)
        ch = static_cast<char>(random());
    const std::string avi = testing::ReadFileBytes(GetClips().avi);
    const std::string fifo = dir.File("pipe.avi");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string midiNoise = dir.Write("noise.mid", noise);
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"noise", dir.Write("noise.avi", noise)},
        {"text", dir.Write("text.mpg", "this is not a movie\n")},
        {"empty", dir.Write("empty.wav", "")},
        {"header only", dir.Write("cut.avi", avi.substr(0, 600))},
        {"missing", dir.File("missing.mp3")},
        {"folder", dir.path()},
        {"pipe", fifo},
        {"midi noise", midiNoise},
        {"midi cut", dir.Write("cut.mid", testing::MelodyMidi().substr(0, 30))},
    };
    MediaOptions options = NullOutput();
    options.openTimeoutMs = 3000;
    SystemMediaFactory factory(options);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = factory.CreateDevice(c.path);
        EXPECT_NE(device->Open(c.path, MediaUse::Movie), MediaResult::Ok);
        EXPECT_FALSE(device->IsOpen());
        EXPECT_FALSE(device->ErrorText().empty());
        EXPECT_EQ(device->Play(false, nullptr), MediaResult::NotOpen);
    }
}

TEST_F(MediaDeviceTest, AnOpenPastItsTimeLimitGivesUp) {
    MediaOptions options = NullOutput();
    options.openTimeoutMs = 1;
    SystemMediaFactory factory(options);
    auto device = factory.CreateDevice(GetClips().avi);
    EXPECT_EQ(device->Open(GetClips().avi, MediaUse::Movie), MediaResult::TimedOut);
    EXPECT_FALSE(device->IsOpen());
    EXPECT_NE(device->ErrorText().find("1 ms"), std::string::npos);
}

// fluidsynth renders the melody: the samples the null output takes are loud enough
// to hear, and there are as many as the song is long.
TEST_F(MediaDeviceTest, MidiRendersAudibleSamples) {
    std::mutex lock;
    size_t frames = 0;
    int loudest = 0;
    MediaOptions options = NullOutput();
    options.sampleTap = [&](const int16_t* samples, size_t count) {
        std::lock_guard<std::mutex> guard(lock);
        frames += count;
        for (size_t i = 0; i < count * 2; ++i)
            loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    };
    SystemMediaFactory factory(options);
    auto device = factory.CreateDevice(GetClips().midi);
    ASSERT_EQ(device->Open(GetClips().midi, MediaUse::Sound), MediaResult::Ok)
        << device->ErrorText();
    NoticeWaiter waiter;
    ASSERT_EQ(device->Play(false, waiter.Callback()), MediaResult::Ok);
    ASSERT_EQ(waiter.Wait(testing::kHangLimit), MediaNotice::Successful);
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_GT(loudest, 1000);
    EXPECT_NEAR(static_cast<double>(frames) / 44100.0, 1.5, 0.1);
}

// What a WAV file written by mpv's "pcm" output holds: its length and its loudest
// sample as a share of full scale (mpv writes whole 16-bit or float samples).
struct WaveSummary {
    double seconds = 0;
    double loudest = 0;
};

bool ReadWave(const std::string& path, WaveSummary& out) {
    const std::string bytes = testing::ReadFileBytes(path);
    auto u16 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
    };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    uint32_t format = 0, channels = 0, rate = 0, bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        // A header written before the end of the stream may give no size: the rest.
        size_t size = u32(at + 4);
        if (size == 0 || size == 0xFFFFFFFF || at + 8 + size > bytes.size())
            size = bytes.size() - at - 8;
        if (id == "fmt " && size >= 16) {
            format = u16(at + 8);
            channels = u16(at + 10);
            rate = u32(at + 12);
            bits = u16(at + 22);
            if (format == 0xFFFE && size >= 26)
                format = u16(at + 32);  // the extensible form: its sub-format's code
        } else if (id == "data" && channels > 0 && rate > 0 && bits > 0) {
            const size_t frameBytes = channels * bits / 8;
            out.seconds = static_cast<double>(size / frameBytes) / rate;
            for (size_t i = at + 8; i + bits / 8 <= at + 8 + size; i += bits / 8) {
                double v = 0;
                if (format == 1 && bits == 16) {
                    v = static_cast<int16_t>(u16(i)) / 32768.0;
                } else if (format == 3 && bits == 32) {
                    const uint32_t raw = u32(i);
                    float f;
                    std::memcpy(&f, &raw, sizeof f);
                    v = f;
                } else {
                    return false;
                }
                out.loudest = std::max(out.loudest, std::abs(v));
            }
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

// Restores the working folder when it goes.
class WorkingFolder {
  public:
    explicit WorkingFolder(const std::string& folder) {
        char here[4096];
        if (::getcwd(here, sizeof here) != nullptr)
            previous_ = here;
        changed_ = ::chdir(folder.c_str()) == 0;
    }
    ~WorkingFolder() {
        if (!previous_.empty() && ::chdir(previous_.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << previous_;
    }
    bool Changed() const { return changed_; }

  private:
    std::string previous_;
    bool changed_ = false;
};

// Every music kind the show plays goes to its device and is heard: MIDI through
// fluidsynth, whose null output hands its samples to the tap, everything else through
// mpv, whose "pcm" output (tried before null) writes them to "audiodump.wav" in the
// working folder. Each clip is a 2-second tone (MIDI: the 1.5-second melody).
TEST(MusicKinds, EveryMusicKindPlaysAudibleSamplesOnItsDevice) {
    PrepareMediaLocale();
    testing::TempDir dir;
    const WorkingFolder here(dir.path());
    ASSERT_TRUE(here.Changed());
    const std::vector<std::string_view> kinds = ExtensionsOf(MediaKind::Music);
    ASSERT_FALSE(kinds.empty());
    for (std::string_view kind : kinds) {
        const std::string extension(kind);
        SCOPED_TRACE(extension);
        const bool midi = extension == "mid" || extension == "midi";
        const std::string path = dir.File("tone." + extension);
        if (midi) {
            dir.Write("tone." + extension, testing::MelodyMidi());
        } else {
            testing::ClipSpec clip = testing::ClipSpecFor(extension);
            ASSERT_EQ(clip.width, 0) << "a music kind made as a movie";
            ASSERT_TRUE(testing::MakeClip(path, clip)) << "ffmpeg could not make the clip";
        }
        std::mutex lock;
        size_t frames = 0;
        int loudestTapped = 0;
        MediaOptions options = NullOutput();
        options.audioOutput = "pcm,null";
        options.sampleTap = [&](const int16_t* samples, size_t count) {
            std::lock_guard<std::mutex> guard(lock);
            frames += count;
            for (size_t i = 0; i < count * 2; ++i)
                loudestTapped = std::max(loudestTapped, std::abs(static_cast<int>(samples[i])));
        };
        SystemMediaFactory factory(options);
        auto device = factory.CreateDevice(path);
        EXPECT_EQ(dynamic_cast<FluidDevice*>(device.get()) != nullptr, midi);
        EXPECT_EQ(dynamic_cast<MpvDevice*>(device.get()) != nullptr, !midi);
        ASSERT_EQ(device->Open(path, MediaUse::Sound), MediaResult::Ok) << device->ErrorText();
        EXPECT_TRUE(device->HasSound());
        NoticeWaiter waiter;
        ASSERT_EQ(device->Play(false, waiter.Callback()), MediaResult::Ok);
        ASSERT_EQ(waiter.Wait(10s), MediaNotice::Successful);
        device->Close();  // the pcm output finishes its file
        if (midi) {
            std::lock_guard<std::mutex> guard(lock);
            EXPECT_GT(loudestTapped, 1000);
            EXPECT_NEAR(static_cast<double>(frames) / 44100.0, 1.5, 0.1);
        } else {
            WaveSummary heard;
            ASSERT_TRUE(ReadWave(dir.File("audiodump.wav"), heard));
            EXPECT_GT(heard.loudest, 0.05);  // the tone is at an eighth of full scale
            EXPECT_NEAR(heard.seconds, 2.0, 0.25);
            ::unlink(dir.File("audiodump.wav").c_str());
        }
    }
}

TEST_F(MediaDeviceTest, MidiWithoutItsSoundFontSaysSo) {
    MediaOptions options = NullOutput();
    options.soundFont = "/nonexistent/GeneralUser.sf2";
    SystemMediaFactory factory(options);
    auto device = factory.CreateDevice(GetClips().midi);
    EXPECT_EQ(device->Open(GetClips().midi, MediaUse::Sound), MediaResult::Failed);
    EXPECT_NE(device->ErrorText().find("sound font"), std::string::npos);
    EXPECT_NE(device->ErrorText().find("/nonexistent/GeneralUser.sf2"), std::string::npos);
}

TEST(MediaFactoryTest, MidiGoesByExtensionInAnyCase) {
    const struct {
        const char* path;
        bool midi;
    } cases[] = {
        {"song.mid", true},         {"/a/SONG.MIDI", true}, {"b.Mid", true},
        {"song.mid.mp3", false},    {"a.midi/b", false},    {"mid", false},
        {"/music/.mid.wav", false}, {"x.midx", false},      {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMidiFile(c.path), c.midi) << c.path;
}

TEST(MediaFactoryTest, AudioOutputComesFromOptionsThenEnvironmentThenDefault) {
    const char* saved = std::getenv(kAudioOutputVariable);
    const std::string keep = saved ? saved : "";
    ::setenv(kAudioOutputVariable, "alsa", 1);
    MediaOptions jack;
    jack.audioOutput = "jack";
    EXPECT_EQ(ResolveAudioOutput(jack), "jack");
    EXPECT_EQ(ResolveAudioOutput(MediaOptions{}), "alsa");
    ::unsetenv(kAudioOutputVariable);
    EXPECT_EQ(ResolveAudioOutput(MediaOptions{}), "pulse,alsa,null");
    if (saved)
        ::setenv(kAudioOutputVariable, keep.c_str(), 1);
}

}  // namespace
}  // namespace glowmere
