// The music player on the real devices, with clips the test makes (a .wav and an
// .mp3 through ffmpeg, a .mid written byte by byte) and sound going to mpv's and
// fluidsynth's null output: the playlist in order and shuffled, the pause between
// tracks, a lone track repeating. How long the pause lasts is proven on a clock of
// the test's (music_player_test.cpp); here only that it is not cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/media_device.h"
#include "runtime/base/show_clock.h"
#include "runtime/show/music_player.h"
#include "tests/support/poll_until.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/platform/media/media_clips.h"
#include "tests/unit/runtime/show/music_saver.h"

namespace glowmere {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What the player asked of its devices, with the time of each.
struct DeviceEvent {
    Clock::time_point at;
    std::string what;       // "open", "play", "play repeat", "end", "close"
    std::string extension;  // of the file opened
};

class DeviceLog {
  public:
    void Add(const std::string& what, const std::string& extension = "") {
        std::lock_guard<std::mutex> guard(lock_);
        events_.push_back({Clock::now(), what, extension});
    }
    void Clear() {
        std::lock_guard<std::mutex> guard(lock_);
        events_.clear();
    }
    std::vector<DeviceEvent> Events() const {
        std::lock_guard<std::mutex> guard(lock_);
        return events_;
    }
    // The device last asked to play.
    void SetPlaying(MediaDevice* device) {
        std::lock_guard<std::mutex> guard(lock_);
        playing_ = device;
    }
    MediaDevice* Playing() const {
        std::lock_guard<std::mutex> guard(lock_);
        return playing_;
    }
    // The extensions of the files opened, in order.
    std::vector<std::string> Opened() const {
        std::vector<std::string> out;
        for (const DeviceEvent& e : Events())
            if (e.what == "open")
                out.push_back(e.extension);
        return out;
    }

  private:
    mutable std::mutex lock_;
    std::vector<DeviceEvent> events_;
    MediaDevice* playing_ = nullptr;
};

// A real device that tells the log what it is asked to do.
class LoggedDevice : public MediaDevice {
  public:
    LoggedDevice(std::unique_ptr<MediaDevice> real, std::shared_ptr<DeviceLog> log)
        : real_(std::move(real)), log_(std::move(log)) {}
    MediaResult Open(const std::string& path, MediaUse use) override {
        log_->Add("open", path.substr(path.rfind('.') + 1));
        return real_->Open(path, use);
    }
    void Close() override {
        log_->Add("close");
        real_->Close();
    }
    bool IsOpen() const override { return real_->IsOpen(); }
    MediaResult Play(bool repeat, MediaNoticeCallback onDone) override {
        log_->Add(repeat ? "play repeat" : "play");
        log_->SetPlaying(real_.get());
        return real_->Play(repeat, [this, onDone](MediaNotice notice) {
            if (notice == MediaNotice::Successful)
                log_->Add("end");
            onDone(notice);
        });
    }
    MediaResult Pause() override { return real_->Pause(); }
    MediaResult Resume() override { return real_->Resume(); }
    MediaResult Stop() override { return real_->Stop(); }
    MediaResult Seek(uint32_t positionMs) override { return real_->Seek(positionMs); }
    MediaMode Mode() const override { return real_->Mode(); }
    uint32_t LengthMs() const override { return real_->LengthMs(); }
    uint32_t PositionMs() const override { return real_->PositionMs(); }
    bool HasSound() const override { return real_->HasSound(); }
    bool HasVideo() const override { return real_->HasVideo(); }
    MediaSize NativeSize() const override { return real_->NativeSize(); }
    void SetDestination(const Rect& destination) override { real_->SetDestination(destination); }
    Rect Destination() const override { return real_->Destination(); }
    void SetVisibleArea(const Rect& area) override { real_->SetVisibleArea(area); }
    bool RenderFrame(CDisplayDib& target) override { return real_->RenderFrame(target); }
    void SetFrameCallback(std::function<void()> onFrame) override {
        real_->SetFrameCallback(std::move(onFrame));
    }
    std::string ErrorText() const override { return real_->ErrorText(); }

  private:
    std::unique_ptr<MediaDevice> real_;
    std::shared_ptr<DeviceLog> log_;
};

class LoggedFactory : public MediaFactory {
  public:
    std::unique_ptr<MediaDevice> CreateDevice(const std::string& path) override {
        return std::make_unique<LoggedDevice>(real_.CreateDevice(path), sharedLog);
    }
    // The devices share the log: a music thread let go by a stop that ran out of
    // time may still use its devices after the test has ended.
    std::shared_ptr<DeviceLog> sharedLog = std::make_shared<DeviceLog>();
    DeviceLog& log = *sharedLog;

  private:
    SystemMediaFactory real_{[] {
        MediaOptions options;
        options.audioOutput = "null";
        options.openTimeoutMs = testing::kHangLimitMs;  // a busy machine opens slowly
        return options;
    }()};
};

// The clips, made once: a second of tone as .wav and .mp3, 1.5 s of piano as .mid.
struct Clips {
    testing::TempDir dir;
    std::string wav, mp3, mid;
    bool made = false;

    Clips() {
        wav = dir.File("tone.wav");
        mp3 = dir.File("tone.mp3");
        testing::ClipSpec sound;
        sound.seconds = 1.0;
        sound.width = 0;
        testing::ClipSpec wave = sound;
        wave.audioCodec = "pcm_s16le";
        made = testing::MakeClip(wav, wave) && testing::MakeClip(mp3, sound);
        mid = dir.Write("melody.mid", testing::MelodyMidi());
    }
};

const Clips& GetClips() {
    static Clips clips;
    return clips;
}

class MusicPlaybackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!GetClips().made)
            GTEST_SKIP() << "ffmpeg cannot make the clips";
    }
    void TearDown() override {
        if (player_) {
            EXPECT_TRUE(player_->Stop(thread_, testing::kHangLimit));
        }
    }

    // A saver of the given clips (member name, file), played from the start.
    void Play(const std::vector<std::pair<std::string, std::string>>& tracks, int shuffle,
              int pauseSeconds) {
        testing::SaverBuilder builder;
        for (const auto& [name, file] : tracks)
            builder.AddFileAs(file, name);
        player_ = saver_.MakePlayer(builder, dir_.File("music.scr"), media_, shuffle, pauseSeconds);
        ASSERT_TRUE(player_) << saver_.error;
        ASSERT_TRUE(player_->StartThread(thread_));
    }

    // Waits until `opens` files have been opened, or ten times as long as they take
    // on a quiet machine (`quietMs`), at least the hang limit.
    bool WaitForOpens(size_t opens, std::chrono::milliseconds quietMs) {
        return testing::PollUntil([&] { return media_.log.Opened().size() >= opens; },
                                  std::max(10 * quietMs, testing::kHangLimit));
    }

    // From each track's end to the next open.
    std::vector<long> GapsAfterEnds() const {
        std::vector<long> gaps;
        const std::vector<DeviceEvent> events = media_.log.Events();
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i].what != "end")
                continue;
            for (size_t j = i + 1; j < events.size(); ++j) {
                if (events[j].what == "open") {
                    gaps.push_back(
                        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              events[j].at - events[i].at)
                                              .count()));
                    break;
                }
            }
        }
        return gaps;
    }

    testing::TempDir dir_;
    testing::MusicSaver saver_;
    LoggedFactory media_;
    std::shared_ptr<CMusicPlayer> player_;
    std::thread thread_;
};

TEST_F(MusicPlaybackTest, ThePlaylistPlaysInOrderWithThePauseBetweenTracks) {
    const Clips& clips = GetClips();
    Play({{"a.wav", clips.wav}, {"b.mp3", clips.mp3}, {"c.mid", clips.mid}}, 0, 1);
    // 1 + 1 + 1.5 s of tracks and three pauses of a second.
    ASSERT_TRUE(WaitForOpens(4, 6500ms));
    const std::vector<std::string> opened = media_.log.Opened();
    EXPECT_EQ(std::vector<std::string>(opened.begin(), opened.begin() + 4),
              (std::vector<std::string>{"wav", "mp3", "mid", "wav"}));
    const std::vector<long> gaps = GapsAfterEnds();
    ASSERT_GE(gaps.size(), 3u);
    for (long gap : gaps)
        EXPECT_GE(gap, 1000) << "a second of silence between tracks";
}

TEST_F(MusicPlaybackTest, AShuffledPlaylistPlaysEveryTrackOncePerCycle) {
    const Clips& clips = GetClips();
    Play({{"a.wav", clips.wav}, {"b.mp3", clips.mp3}, {"c.mid", clips.mid}}, 1, 0);
    // Two rounds of 3.5 s of tracks.
    ASSERT_TRUE(WaitForOpens(6, 7000ms));
    const std::vector<std::string> opened = media_.log.Opened();
    for (size_t c = 0; c < 2; ++c) {
        EXPECT_EQ(std::set<std::string>(opened.begin() + 3 * c, opened.begin() + 3 * c + 3).size(),
                  3u)
            << ::testing::PrintToString(opened);
    }
    EXPECT_NE(opened[3], opened[2]) << "a cycle never begins with the track that ended the last";
}

TEST_F(MusicPlaybackTest, ALoneTrackRepeats) {
    const Clips& clips = GetClips();
    struct Case {
        const char* name;
        std::string file;
        bool reopened;  // a MIDI file is opened again at its end; others repeat by themselves
    };
    const Case cases[] = {
        {"one.wav", clips.wav, false}, {"one.mp3", clips.mp3, false}, {"one.mid", clips.mid, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        media_.log.Clear();
        // A pause of a minute between tracks, which a lone track never waits for.
        Play({{c.name, c.file}}, 1, 60);
        ASSERT_TRUE(testing::PollUntil([&] { return player_->State == MusicPlaying; }));
        if (c.reopened) {
            // Opened again well before the pause could have run out.
            EXPECT_TRUE(WaitForOpens(2, 2000ms));
        } else {
            // The device starts over by itself: its position comes back from the end.
            MediaDevice* device = media_.log.Playing();
            ASSERT_NE(device, nullptr);
            uint32_t furthest = 0;
            EXPECT_TRUE(testing::PollUntil([&] {
                const uint32_t at = device->PositionMs();
                furthest = std::max(furthest, at);
                return furthest > 300 && at + 200 < furthest;
            })) << "got to "
                << furthest << " ms";
            EXPECT_EQ(player_->State, MusicPlaying);
            EXPECT_EQ(media_.log.Opened().size(), 1u);
            const std::vector<DeviceEvent> events = media_.log.Events();
            EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                                    [](const DeviceEvent& e) { return e.what == "play repeat"; }));
        }
        EXPECT_TRUE(player_->Stop(thread_, testing::kHangLimit));
        player_.reset();
    }
}

}  // namespace
}  // namespace glowmere
