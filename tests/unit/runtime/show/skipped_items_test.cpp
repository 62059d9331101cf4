// The items a show skips are told to whoever runs it, each once, with the reason
// in the words of the player that failed, however often the show comes round to
// them again; the show goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/archive/temp_folder.h"
#include "tests/doubles/media/fake_media_device.h"
#include "tests/support/poll_until.h"
#include "tests/unit/runtime/show/show_fixture.h"

namespace glowmere {
namespace {

class SkippedItemsTest : public testing::ShowFixture {
  protected:
    void SetUp() override {
        ShowFixture::SetUp();
        musicByHand_ = true;
        skippedItem_ = [this](const std::string& name, const std::string& reason) {
            std::lock_guard<std::mutex> guard(lock_);
            told_.push_back(name + ": " + reason);
        };
        // The music is stepped with the show, as its thread would step it.
        onPlayerThread_ = [this] {
            media_.Recorder().UpdateAll();
            show_->MusicPlayer()->Step();
        };
        SaverSettings& s = builder_.settings();
        s.MovieTransitionTime = 1;
        s.MovieDelay = 0;
        s.MusicPause = 0;
        builder_.AddBlob("clip.avi", "movie bytes");
        builder_.AddBlob("tone.wav", "track bytes");
        TextParams text;
        text.Duration = 500;
        builder_.AddText("Words", text);
    }
    void TearDown() override {
        ShowFixture::TearDown();
        RemoveTempFolder();
    }

    std::vector<std::string> Told() {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<std::string> told = told_;
        std::sort(told.begin(), told.end());
        return told;
    }
    size_t Opens(const std::string& copy) {
        const std::vector<std::string> log = media_.Recorder().Log();
        return static_cast<size_t>(std::count(log.begin(), log.end(), "open " + copy));
    }

    FakeMediaFactory media_;
    std::mutex lock_;
    std::vector<std::string> told_;
};

TEST_F(SkippedItemsTest, EachSkippedItemIsToldOnceWithItsPlayersReason) {
    const std::string movieCopy = PrivateTempFolder() + "ssq0D.avi";
    const std::string trackCopy = PrivateTempFolder() + "ssq0D.wav";
    FakeMediaScript noMovie;
    noMovie.openResult = MediaResult::Failed;
    noMovie.errorText = "the media player library cannot be loaded: libmpv.so.2: file too short";
    FakeMediaScript noTrack = noMovie;
    noTrack.errorText = "the media player cannot start";
    const struct Case {
        const char* what;
        bool cutSaver;                  // the members can no longer be read out of the saver file
        size_t movieOpens, trackOpens;  // the track's at least
        std::vector<std::string> told;
    } cases[] = {
        {"their players cannot open them",
         false,
         2,
         3,
         {"clip.avi: " + noMovie.errorText, "tone.wav: " + noTrack.errorText}},
        {"the saver file is cut short",
         true,
         0,
         0,
         {"clip.avi: it cannot be copied out of the saver file",
          "tone.wav: it cannot be copied out of the saver file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard<std::mutex> guard(lock_);
            told_.clear();
        }
        media_.Recorder().ClearLog();
        media_.SetScript(movieCopy, noMovie);
        media_.SetScript(trackCopy, noTrack);
        TheShow.Reset();
        TheTransition.Reset();
        ASSERT_EQ(Create(RunSaver, &media_), 0);
        show_->MusicPlayer()->OpenGate();
        if (c.cutSaver) {
            ASSERT_EQ(::truncate(path_.c_str(), 10), 0);
        }

        // A minute of the show: the movie is tried until it is dropped (twice), the
        // track again after every cycle that failed. The track is copied out by a
        // worker of its own, which a busy machine may keep waiting: the show goes on
        // until the track is told too.
        for (int i = 0; i < 500; ++i)
            Tick();
        testing::PollUntil([&] {
            Tick();
            return Told().size() >= c.told.size() && Opens(trackCopy) >= c.trackOpens;
        });
        EXPECT_EQ(Opens(movieCopy), c.movieOpens);
        EXPECT_GE(Opens(trackCopy), c.trackOpens);
        EXPECT_EQ(Told(), c.told);
        show_.reset();
    }
}

}  // namespace
}  // namespace glowmere
