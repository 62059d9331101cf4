// The music player's state machine stepped by hand against the fake device and a
// hand-driven clock: the order of the tracks, shuffling across cycles, the pause
// between tracks, a lone track repeating, the show-started gate, pause and resume
// requests, failed tracks; then its thread: the close, and no busy wait anywhere.
#include <gtest/gtest.h>

#include <dirent.h>
#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/doubles/media/fake_media_device.h"
#include "runtime/archive/temp_folder.h"
#include "runtime/base/crt_random.h"
#include "runtime/base/show_clock.h"
#include "runtime/show/music_player.h"
#include "tests/support/poll_until.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/runtime/show/music_saver.h"

namespace glowmere {
namespace {

using namespace std::chrono_literals;
using testing::ReadFileBytes;
using testing::SaverBuilder;
using testing::TempDir;

constexpr uint32_t kTrackMs = 2000;  // the fake device's default length

// The names of the track copies in the private temporary folder.
std::vector<std::string> TrackCopies() {
    std::vector<std::string> names;
    const std::string folder = PrivateTempFolder();
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.rfind("ssq0D.", 0) == 0)
                names.push_back(name);
        }
        ::closedir(d);
    }
    return names;
}

size_t Count(const std::vector<std::string>& log, const std::string& entry) {
    return static_cast<size_t>(std::count(log.begin(), log.end(), entry));
}

class MusicPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetShowClock(&clock_);
        CrtSrand(1);
    }
    void TearDown() override {
        player_.reset();
        SetShowClock(nullptr);
        EXPECT_TRUE(TrackCopies().empty()) << "a track copy outlived its player";
    }

    // A saver of tracks named `names`, each holding "track <name>", read back; the
    // playlist filled as the show fills it. `edit` may change the playlist before
    // the set-up. The player starts in state 3 with its gate open.
    void MakePlayer(const std::vector<std::string>& names, int shuffle, int pauseSeconds,
                    const std::function<void(std::vector<SEFileInfo>&)>& edit = {}) {
        player_.reset();
        SaverBuilder builder;
        for (const std::string& name : names)
            builder.AddBlob(name, "track " + name);
        player_ =
            saver_.MakePlayer(builder, dir_.File("music.scr"), media_, shuffle, pauseSeconds, edit);
        ASSERT_TRUE(player_) << saver_.error;
    }

    std::vector<std::string> Log() { return media_.Recorder().Log(); }

    // Steps until `done`, letting the copy worker (a real thread) run; false when it
    // does not come.
    bool StepUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + testing::kHangLimit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            player_->Step();
            if (player_->State == MusicExtracting)
                std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Steps to the next track's play; what the playing copy holds ("" for none).
    std::string PlayNext() {
        if (!StepUntil([this] { return player_->State == MusicPlaying; }))
            return "";
        const std::vector<std::string> log = Log();
        if (log.size() >= 2) {
            EXPECT_EQ(log[log.size() - 2], "open " + player_->TrackTempPath);
        } else {
            ADD_FAILURE() << "no open and play logged";
        }
        return ReadFileBytes(player_->TrackTempPath);
    }

    // Plays `n` tracks, each to its end and through the pause after it.
    std::vector<std::string> PlayTracks(int n, int pauseSeconds) {
        std::vector<std::string> played;
        for (int i = 0; i < n; ++i) {
            played.push_back(PlayNext());
            clock_.Advance(kTrackMs);
            player_->Step();
            clock_.Advance(static_cast<uint32_t>(pauseSeconds) * 1000 + 1);
            player_->Step();
        }
        return played;
    }

    ManualClock clock_{5000, 1'100'000'000};
    TempDir dir_;
    testing::MusicSaver saver_;
    FakeMediaFactory media_;
    std::shared_ptr<CMusicPlayer> player_;
};

TEST_F(MusicPlayerTest, TracksPlayInOrderWithThePauseBetweenThem) {
    MakePlayer({"a.wav", "b.wav", "c.mp3"}, 0, 4);
    std::vector<std::string> played;
    for (int i = 0; i < 6; ++i) {
        played.push_back(PlayNext());
        // Each track is copied into the private folder, the one before it gone.
        EXPECT_EQ(player_->TrackTempPath.rfind(PrivateTempFolder(), 0), 0u);
        EXPECT_EQ(TrackCopies().size(), 1u);

        clock_.Advance(kTrackMs);
        player_->Step();
        ASSERT_EQ(player_->State, MusicBetweenTracks);
        EXPECT_EQ(media_.Recorder().OpenDevices(), 0u) << "silence between tracks";
        clock_.Advance(4000);
        player_->Step();
        EXPECT_EQ(player_->State, MusicBetweenTracks) << "the pause is four whole seconds";
        clock_.Advance(1);
        player_->Step();
        EXPECT_EQ(player_->State, MusicNextTrack);
    }
    const std::vector<std::string> cycle = {"track a.wav", "track b.wav", "track c.mp3"};
    EXPECT_EQ(played, (std::vector<std::string>{cycle[0], cycle[1], cycle[2], cycle[0], cycle[1],
                                                cycle[2]}));
    struct stat folder {};
    ASSERT_EQ(::stat(PrivateTempFolder().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(MusicPlayerTest, ShufflePlaysEachTrackOncePerCycleAndNeverTheLastOneFirst) {
    MakePlayer({"a.wav", "b.wav", "c.wav"}, 1, 0);
    const int cycles = 20;
    const std::vector<std::string> played = PlayTracks(3 * cycles, 0);
    std::set<std::vector<std::string>> orders;
    for (int c = 0; c < cycles; ++c) {
        const std::vector<std::string> cycle(played.begin() + 3 * c, played.begin() + 3 * c + 3);
        EXPECT_EQ(std::set<std::string>(cycle.begin(), cycle.end()).size(), 3u)
            << "cycle " << c << ": " << ::testing::PrintToString(cycle);
        if (c > 0) {
            EXPECT_NE(cycle.front(), played[3 * c - 1]) << "cycle " << c;
        }
        orders.insert(cycle);
    }
    EXPECT_GE(orders.size(), 3u) << "the order changes from cycle to cycle";
}

TEST_F(MusicPlayerTest, ALoneTrackRepeatsWithoutAPause) {
    struct Case {
        const char* name;
        const char* play;  // how it is played
        bool reopened;     // MIDI has no repeat of its own: opened again at its end
    };
    const Case cases[] = {{"one.wav", "play repeat", false},
                          {"one.mp3", "play repeat", false},
                          {"one.mid", "play", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        media_.Recorder().ClearLog();
        MakePlayer({c.name}, 1, 4);
        EXPECT_EQ(PlayNext(), std::string("track ") + c.name);
        const std::string copy = player_->TrackTempPath;
        for (int i = 0; i < 3; ++i) {
            clock_.Advance(kTrackMs);
            player_->Step();
            if (c.reopened) {
                // Straight back to the choice, then the same copy opened again.
                EXPECT_EQ(player_->State, MusicNextTrack);
                player_->Step();
            }
            EXPECT_EQ(player_->State, MusicPlaying);
            EXPECT_EQ(player_->TrackTempPath, copy);
        }
        const std::vector<std::string> log = Log();
        EXPECT_EQ(Count(log, "open " + copy), c.reopened ? 4u : 1u)
            << ::testing::PrintToString(log);
        EXPECT_EQ(Count(log, c.play), c.reopened ? 4u : 1u);
        player_.reset();
    }
}

TEST_F(MusicPlayerTest, NothingStartsBeforeTheGateOpens) {
    MakePlayer({"a.wav", "b.wav"}, 0, 4);
    player_->MayStart = 0;
    for (int i = 0; i < 5; ++i)
        player_->Step();
    EXPECT_EQ(player_->State, MusicNextTrack);
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(TrackCopies().empty());

    // The test run's start: a pause of one second, which ends only once the gate is
    // open as well.
    player_->State = MusicBetweenTracks;
    player_->PauseUntil = clock_.TickMs() + 1000;
    clock_.Advance(3000);
    player_->Step();
    EXPECT_EQ(player_->State, MusicBetweenTracks);
    player_->OpenGate();
    player_->Step();
    EXPECT_EQ(player_->State, MusicNextTrack);
    EXPECT_EQ(PlayNext(), "track a.wav");
}

TEST_F(MusicPlayerTest, APauseRequestHoldsThePlayingTrackUntilTheResume) {
    MakePlayer({"a.wav", "b.wav"}, 0, 4);
    ASSERT_EQ(PlayNext(), "track a.wav");
    clock_.Advance(500);
    player_->RequestPause();
    player_->Step();
    EXPECT_EQ(player_->State, MusicPaused);
    EXPECT_EQ(player_->GetMode(), MediaMode::Paused);
    // However long the movie, the paused track neither ends nor moves on.
    clock_.Advance(10 * kTrackMs);
    for (int i = 0; i < 3; ++i)
        player_->Step();
    EXPECT_EQ(player_->State, MusicPaused);

    player_->RequestResume();
    player_->Step();
    EXPECT_EQ(player_->State, MusicPlaying);
    EXPECT_EQ(Log().back(), "resume");
    // It plays out the 1.5 seconds it had left.
    clock_.Advance(1499);
    player_->Step();
    EXPECT_EQ(player_->State, MusicPlaying);
    clock_.Advance(1);
    player_->Step();
    EXPECT_EQ(player_->State, MusicBetweenTracks);
}

// With no track open (a copy running, the pause between tracks) a pause request
// still holds the music: nothing starts until the resume, which goes back to
// where the player was.
TEST_F(MusicPlayerTest, APauseRequestWithNoTrackOpenHoldsTheNextOneUntilTheResume) {
    for (const int holdIn : {MusicExtracting, MusicBetweenTracks}) {
        SCOPED_TRACE(holdIn);
        media_.Recorder().ClearLog();
        MakePlayer({"a.wav", "b.wav"}, 0, 4);
        ASSERT_EQ(PlayNext(), "track a.wav");
        clock_.Advance(kTrackMs);
        player_->Step();
        ASSERT_EQ(player_->State, MusicBetweenTracks);
        if (holdIn == MusicExtracting) {
            clock_.Advance(4001);
            player_->Step();
            player_->Step();
            ASSERT_EQ(player_->State, MusicExtracting);
        }
        const size_t logged = Log().size();
        player_->RequestPause();
        player_->Step();
        EXPECT_EQ(player_->State, MusicPaused);
        // The copy finishes and the pause runs out: still nothing plays.
        if (holdIn == MusicExtracting) {
            EXPECT_TRUE(testing::PollUntil(
                [] { return ReadFileBytes(PrivateTempFolder() + "ssq0D.wav") == "track b.wav"; }));
        }
        clock_.Advance(10000);
        for (int i = 0; i < 5; ++i)
            player_->Step();
        EXPECT_EQ(player_->State, MusicPaused);
        EXPECT_EQ(Log().size(), logged) << ::testing::PrintToString(Log());

        player_->RequestResume();
        player_->Step();
        EXPECT_EQ(player_->State, holdIn);
        EXPECT_EQ(PlayNext(), "track b.wav");
        player_.reset();
    }
}

TEST_F(MusicPlayerTest, RequestsTheThreadHasNotTakenYetKeepOnlyTheLast) {
    MakePlayer({"a.wav"}, 0, 4);
    ASSERT_EQ(PlayNext(), "track a.wav");
    const size_t logged = Log().size();
    // A movie too short for the music thread to see it.
    player_->RequestPause();
    player_->RequestResume();
    player_->Step();
    // A resume of music that is not paused (a Flash item without sound).
    player_->RequestResume();
    player_->Step();
    EXPECT_EQ(player_->State, MusicPlaying);
    EXPECT_EQ(Log().size(), logged);
    // A pause and a resume, then the next movie's pause: the music stays paused.
    player_->RequestPause();
    player_->Step();
    player_->RequestResume();
    player_->RequestPause();
    player_->Step();
    EXPECT_EQ(player_->State, MusicPaused);
}

TEST_F(MusicPlayerTest, ADeviceThatCannotResumePlaysOnFromWhereItStopped) {
    FakeMediaScript noResume;
    noResume.resumeResult = MediaResult::Unsupported;
    media_.SetDefaultScript(noResume);
    MakePlayer({"a.wav", "b.wav"}, 0, 4);
    ASSERT_EQ(PlayNext(), "track a.wav");
    player_->RequestPause();
    player_->Step();
    player_->RequestResume();
    player_->Step();
    EXPECT_EQ(player_->State, MusicPlaying);
    EXPECT_EQ(player_->GetMode(), MediaMode::Playing);
    const std::vector<std::string> log = Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"pause", "resume", "play"}));
}

TEST_F(MusicPlayerTest, ATrackThatCannotBeCopiedOrOpenedIsSkipped) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::function<void(std::vector<SEFileInfo>&)> edit;
        std::function<void(FakeMediaFactory&)> script;
    };
    const Case cases[] = {
        {"a member reaching past the saver's members",
         {"a.wav", "b.wav", "c.mp3"},
         [](std::vector<SEFileInfo>& list) { list[1].Size = 0x7FFFFFFF; },
         {}},
        {"a copy the device cannot open",
         {"a.wav", "b.mp3", "c.wav"},
         {},
         [](FakeMediaFactory& media) {
             FakeMediaScript broken;
             broken.openResult = MediaResult::Failed;
             media.SetScript(PrivateTempFolder() + "ssq0D.mp3", broken);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        media_.SetScript(PrivateTempFolder() + "ssq0D.mp3", FakeMediaScript{});
        if (c.script)
            c.script(media_);
        MakePlayer(c.names, 0, 1, c.edit);
        const std::vector<std::string> played = PlayTracks(4, 1);
        const std::string first = "track " + c.names[0], last = "track " + c.names[2];
        EXPECT_EQ(played, (std::vector<std::string>{first, last, first, last}));
        player_.reset();
    }
}

// A cycle in which no track could be played (copies a player could not open just
// then) is followed by the pause between tracks, at least a second, and then every
// track is tried again, after each such cycle in a row twice as long; the music
// does not end for the rest of the show.
TEST_F(MusicPlayerTest, TracksThatAllFailAreTriedAgainAfterThePause) {
    for (const int pause : {3, 0}) {
        SCOPED_TRACE("pause " + std::to_string(pause));
        media_.Recorder().ClearLog();
        FakeMediaScript broken;
        broken.openResult = MediaResult::Failed;
        const std::string copy = PrivateTempFolder() + "ssq0D.wav";
        media_.SetScript(copy, broken);
        MakePlayer({"a.wav", "b.wav"}, 0, pause);
        const uint32_t firstWaitMs = static_cast<uint32_t>(std::max(pause * 1000, 1000));
        size_t tries = 0;
        for (const uint32_t waitMs : {firstWaitMs, 2 * firstWaitMs, 4 * firstWaitMs}) {
            ASSERT_TRUE(StepUntil([this] { return player_->State == MusicBetweenTracks; }));
            tries += 2;
            EXPECT_EQ(Count(Log(), "open " + copy), tries);
            // Nothing is tried again before the wait is over.
            clock_.Advance(waitMs - 1);
            for (int i = 0; i < 5; ++i)
                player_->Step();
            EXPECT_EQ(player_->State, MusicBetweenTracks);
            EXPECT_EQ(Count(Log(), "open " + copy), tries);
            clock_.Advance(2);
            ASSERT_TRUE(StepUntil([this] { return player_->State != MusicBetweenTracks; }));
        }

        // Then the tracks, which can be played now, are.
        media_.SetScript(copy, FakeMediaScript{});
        EXPECT_EQ(PlayNext(), "track a.wav");
        player_.reset();
    }
}

// The thread, on the system's clock.
class MusicThreadTest : public MusicPlayerTest {
  protected:
    void SetUp() override {
        MusicPlayerTest::SetUp();
        SetShowClock(nullptr);
    }
    void TearDown() override {
        if (player_)
            player_->Stop(thread_, testing::kHangLimit);
        MusicPlayerTest::TearDown();
    }

    bool WaitForState(int state) {
        return testing::PollUntil([&] { return player_->State == state; });
    }

    // Processor time the music thread used over `span`.
    std::chrono::microseconds ThreadCpu(std::chrono::milliseconds span) {
        clockid_t cpu;
        if (pthread_getcpuclockid(thread_.native_handle(), &cpu) != 0)
            return std::chrono::microseconds::max();
        auto now = [cpu] {
            timespec t{};
            clock_gettime(cpu, &t);
            return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
        };
        const auto before = now();
        std::this_thread::sleep_for(span);
        return std::chrono::duration_cast<std::chrono::microseconds>(now() - before);
    }

    std::thread thread_;
};

TEST_F(MusicThreadTest, TheThreadWaitsInEveryStateWithoutBusyWaiting) {
    FakeMediaScript longTrack;
    longTrack.lengthMs = 60000;
    media_.SetDefaultScript(longTrack);

    struct Phase {
        const char* what;
        std::function<void(CMusicPlayer&)> before;  // before the thread starts
        int state;
        bool pause;  // then asked to pause
    };
    const Phase phases[] = {
        {"waiting for the show's first transition", [](CMusicPlayer& p) { p.MayStart = 0; },
         MusicNextTrack, false},
        {"waiting out the test run's first second",
         [](CMusicPlayer& p) {
             p.State = MusicBetweenTracks;
             p.PauseUntil = TickCount() + 60000;
         },
         MusicBetweenTracks, false},
        {"playing", [](CMusicPlayer&) {}, MusicPlaying, false},
        {"paused for a movie", [](CMusicPlayer&) {}, MusicPaused, true},
    };
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.what);
        MakePlayer({"a.wav", "b.wav"}, 0, 60);
        p.before(*player_);
        ASSERT_TRUE(player_->StartThread(thread_));
        if (p.pause) {
            ASSERT_TRUE(WaitForState(MusicPlaying));
            player_->RequestPause();
        }
        ASSERT_TRUE(WaitForState(p.state));
        // A thread that spun would use the whole span; a busy machine only gives
        // it less.
        EXPECT_LT(ThreadCpu(300ms), 30ms);
        EXPECT_TRUE(player_->Stop(thread_, testing::kHangLimit));
    }
}

TEST_F(MusicThreadTest, StoppingDuringPlaybackEndsTheThreadAndLeavesNothingBehind) {
    FakeMediaScript longTrack;
    longTrack.lengthMs = 60000;
    media_.SetDefaultScript(longTrack);
    MakePlayer({"a.wav", "b.wav"}, 0, 4);
    ASSERT_TRUE(player_->StartThread(thread_));
    ASSERT_TRUE(WaitForState(MusicPlaying));
    const std::string copy = player_->TrackTempPath;
    ASSERT_TRUE(testing::FileExists(copy));

    EXPECT_TRUE(player_->Stop(thread_, testing::kHangLimit));
    EXPECT_FALSE(thread_.joinable());
    EXPECT_EQ(media_.Recorder().OpenDevices(), 0u);
    EXPECT_EQ(Log().back(), "close");
    EXPECT_FALSE(testing::FileExists(copy));
}

}  // namespace
}  // namespace glowmere
