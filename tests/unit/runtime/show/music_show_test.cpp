// The show window and its music: the state the start of the show puts the player
// in, when it gets a thread, and the close that stops it and leaves no copy behind.
#include <gtest/gtest.h>

#include <dirent.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/doubles/media/fake_media_device.h"
#include "runtime/archive/self_extractor.h"
#include "runtime/archive/temp_folder.h"
#include "runtime/base/run_mode.h"
#include "runtime/base/show_clock.h"
#include "runtime/show/saver_wnd.h"
#include "runtime/show/show_globals.h"
#include "runtime/transitions/transition_state.h"
#include "tests/support/poll_until.h"
#include "tests/support/quiet_show_host.h"
#include "tests/support/recording_boxes.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::RecordingBoxes;
using testing::SaverBuilder;
using testing::TempDir;

// A window that shows nothing: these tests look at the music only.
using QuietHost = testing::QuietShowHost;

// A show window that counts its music thread starts. With realThread false it reports a start
// without running any thread, so a test can check the player's state while nothing plays.
class MusicShow : public CSaverWnd {
  public:
    explicit MusicShow(ShowInputs inputs, bool realThread)
        : CSaverWnd(std::move(inputs)), realThread_(realThread) {}
    // Each call is counted. With a real thread the call goes on to CDrawWnd; otherwise it returns
    // true, and MusicThreadRuns then reports no joinable handle.
    bool StartMusicThread() override {
        ++threadStarts;
        return realThread_ ? CDrawWnd::StartMusicThread() : true;
    }
    bool MusicThreadRuns() const { return MusicThreadHandle.joinable(); }
    int threadStarts = 0;

  private:
    const bool realThread_;
};

// True when no entry in the private temp folder begins with the prefix the track copies carry;
// rfind with position 0 matches only at the start of a name. A folder that cannot be opened counts
// as holding none.
bool NoTrackCopies() {
    DIR* d = ::opendir(PrivateTempFolder().c_str());
    bool none = true;
    if (d) {
        while (const dirent* e = ::readdir(d))
            none = none && std::string(e->d_name).rfind("ssq0D.", 0) != 0;
        ::closedir(d);
    }
    return none;
}

class MusicShowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The show and transition state are program-wide, so each test resets them before it
        // builds a window.
        TheShow.Reset();
        TheTransition.Reset();
        builder_.SetStub("STUB");
    }
    // The window goes before the clock is cleared, and after every test no track copy may be left
    // in the temp folder.
    void TearDown() override {
        show_.reset();
        SetShowClock(nullptr);
        EXPECT_TRUE(NoTrackCopies());
    }

    // Writes the builder to show.scr, reads it back and creates a 64 x 48 window. ArcNothingToShow
    // still counts as a read, because OnCreate makes that call, returning 0 or -1. A null media
    // factory leaves the show with nothing to play tracks with.
    int Create(SaverBuilder& builder, int runMode, MediaFactory* media, bool realThread) {
        const std::string path = dir_.File("show.scr");
        EXPECT_EQ(builder.Write(path), ArcOk);
        extractor_.Init(&strings_, &settings_, nullptr, &texts_);
        const ArchiveResult r = extractor_.ReadTrailer(path);
        EXPECT_TRUE(r == ArcOk || r == ArcNothingToShow) << r;
        ShowInputs inputs;
        inputs.Strings = &strings_;
        inputs.Settings = &settings_;
        inputs.Texts = &texts_;
        inputs.Archive = &extractor_;
        inputs.Boxes = &boxes_;
        inputs.RunMode = runMode;
        inputs.OwnPath = path;
        inputs.Media = media;
        show_ = std::make_unique<MusicShow>(std::move(inputs), realThread);
        return show_->OnCreate(&host_, 64, 48);
    }

    TempDir dir_;
    SaverBuilder builder_;
    SaverStrings strings_;
    SaverSettings settings_;
    TextList texts_;
    SelfExtractor extractor_;
    QuietHost host_;
    RecordingBoxes boxes_;
    FakeMediaFactory media_;
    std::unique_ptr<MusicShow> show_;
};

TEST_F(MusicShowTest, TheStartOfTheShowPutsTheMusicInItsFirstState) {
    // The clock stands at tick 7000, so the test run's one-second wait shows as a PauseUntil of
    // 8000.
    ManualClock clock(7000, 1'100'000'000);
    SetShowClock(&clock);
    struct Case {
        const char* what;
        int pictures, tracks, musicOff;
        int runMode;
        bool factory;
        int state, gate, threads;
    };
    const Case cases[] = {
        {"pictures and music", 1, 2, 0, RunSaver, true, MusicNextTrack, 0, 1},
        {"the test run waits a second", 1, 2, 0, RunTest, true, MusicBetweenTracks, 0, 1},
        {"music alone starts at once", 0, 2, 0, RunSaver, true, MusicNextTrack, 1, 1},
        {"music switched off", 1, 2, 1, RunSaver, true, MusicIdle, 0, 0},
        {"no tracks", 1, 0, 0, RunSaver, true, MusicIdle, 0, 0},
        {"nothing to play them with", 1, 2, 0, RunSaver, false, MusicIdle, 0, 0},
    };
    // Each case resets the show and builds its own saver. The window is dropped at the end of each
    // pass, so the next Create starts afresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TheShow.Reset();
        SaverBuilder builder;
        builder.SetStub("STUB");
        for (int i = 0; i < c.pictures; ++i)
            builder.AddBlob("p" + std::to_string(i) + ".jpg", "JPEG");
        for (int i = 0; i < c.tracks; ++i)
            builder.AddBlob("t" + std::to_string(i) + ".mp3", "ID3");
        builder.strings()[FooterText] = "footer";
        builder.settings().MusicOff = c.musicOff;
        ASSERT_EQ(Create(builder, c.runMode, c.factory ? &media_ : nullptr, false), 0);
        CMusicPlayer& music = *show_->MusicPlayer();
        EXPECT_EQ(music.State, c.state);
        EXPECT_EQ(music.MayStart, c.gate);
        EXPECT_EQ(show_->threadStarts, c.threads);
        // With the music off the playlist stays empty; otherwise it holds one entry per track, for
        // example 2 for two tracks.
        EXPECT_EQ(music.Playlist.size(), c.musicOff ? 0u : static_cast<size_t>(c.tracks));
        if (c.state == MusicBetweenTracks) {
            EXPECT_EQ(music.PauseUntil, 8000u);
        }
        show_.reset();
    }
}

TEST_F(MusicShowTest, ASaverOfMusicAloneHasSomethingToShowUnlessTheMusicIsOff) {
    // A single track and no pictures is enough to create the window without any box. Switching the
    // music off then leaves nothing, so OnCreate returns -1 and shows one "Nothing to do" box.
    builder_.AddBlob("tune.wav", "RIFF");
    ASSERT_EQ(Create(builder_, RunSaver, &media_, false), 0);
    EXPECT_TRUE(boxes_.shown.empty());
    show_.reset();

    builder_.settings().MusicOff = 1;
    EXPECT_EQ(Create(builder_, RunSaver, &media_, false), -1);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].caption, "Nothing to do");
}

TEST_F(MusicShowTest, TheCloseStopsTheMusicThreadAndDeletesTheTrack) {
    FakeMediaScript longTrack;
    // A 600000 ms track keeps the real thread in MusicPlaying long enough to find its copy in the
    // temp folder before the close.
    longTrack.lengthMs = 600000;
    media_.SetDefaultScript(longTrack);
    builder_.AddBlob("tune.wav", "RIFF").AddBlob("song.mp3", "ID3");
    ASSERT_EQ(Create(builder_, RunSaver, &media_, true), 0);
    ASSERT_TRUE(show_->MusicThreadRuns());
    CMusicPlayer& music = *show_->MusicPlayer();
    ASSERT_TRUE(testing::PollUntil([&] { return music.State == MusicPlaying; }));
    EXPECT_FALSE(NoTrackCopies());

    // The close must end the thread and leave no media device open. It must also delete the track
    // copy, which TearDown checks once more.
    show_->CloseNow();
    EXPECT_FALSE(show_->MusicThreadRuns());
    EXPECT_EQ(media_.Recorder().OpenDevices(), 0u);
    EXPECT_TRUE(NoTrackCopies());
}

}  // namespace
}  // namespace glowmere
