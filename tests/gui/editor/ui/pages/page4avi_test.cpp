// The movies page offscreen with real players on clips made by ffmpeg: the preview
// fitted into its frame (scaled down, never up, centred) with frames drawn through
// the software path, playing and stopping with the slider, files that will not
// play in the preview or when added, the probes' time limit, and the values and
// background types that reach the document.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <optional>
#include <set>

#include "editor/ui/widgets/drop_files_list_box.h"
#include "editor/ui/dialogs/movie_background_dlg.h"
#include "editor/ui/widgets/number_spin_box.h"
#include "editor/ui/pages/page4avi.h"
#include "runtime/base/media_kind.h"
#include "tests/doubles/media/fake_media_device.h"
#include "tests/gui/editor/ui/pages/media_page_fixture.h"

namespace glowmere {
namespace {

using testing::Clips;
using testing::Lines;
using testing::ModalAnswerer;
using testing::TickTimer;
using testing::TimerEvery;
using testing::WaitUntil;

using Strings = std::vector<std::string>;

// How many colours a frame holds, up to `enough`: a test pattern has many, a blank
// frame one.
size_t Colours(const CDisplayDib& frame, size_t enough = 8) {
    std::set<uint32_t> seen;
    for (int y = 0; y < frame.GetHeight() && seen.size() < enough; y += 3) {
        for (int x = 0; x < frame.GetWidth() && seen.size() < enough; x += 3)
            seen.insert(frame.GetLine(y)[x]);
    }
    return seen.size();
}

class Page4aviTest : public testing::MediaPageTest<CPage4avi> {
  protected:
    CPage4avi& ShowMovies(const Strings& movies) {
        CPage4avi& p = Show([&](CKwelDoc& doc) { doc.MovieFiles = movies; });
        WaitForPreview();
        return p;
    }
    // The preview asked for has been made (or given up).
    void WaitForPreview() {
        EXPECT_TRUE(WaitUntil([&] { return !page->IsPreviewPending(); }));
    }
    std::string PlayText() const { return page->PlayButton()->text().toStdString(); }
    // The preview window's place inside the frame's contents.
    QRect PlaceInFrame() const {
        const QRect inside = page->PreviewFrame()->contentsRect();
        return page->PreviewWindow()->geometry().translated(-inside.topLeft());
    }
};

TEST_F(Page4aviTest, TheMovieIsScaledDownNeverUpAndCentredInTheFrame) {
    struct Case {
        const char* name;
        std::string path;
        QRect place;
    };
    static_assert(CPage4avi::kFrameWidth == 200 && CPage4avi::kFrameHeight == 150);
    const Case cases[] = {
        {"640x480: shrunk to the frame", Clips().big, QRect(0, 0, 200, 150)},
        {"80x60: its own size, centred", Clips().small, QRect(60, 45, 80, 60)},
        {"400x50: shrunk by its width", Clips().wide, QRect(0, 62, 200, 25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPage4avi& p = ShowMovies({c.path});
        ASSERT_TRUE(p.IsPreviewShown());
        EXPECT_EQ(p.MovieShown(), 0);
        EXPECT_EQ(PlaceInFrame(), c.place);
        const Rect destination = p.Device()->Destination();
        EXPECT_EQ(destination.Width(), c.place.width());
        EXPECT_EQ(destination.Height(), c.place.height());
        // The first frame is there at the window's size, and it is the picture.
        const CDisplayDib& frame = p.PreviewBitmap();
        EXPECT_EQ(frame.GetWidth(), c.place.width());
        EXPECT_EQ(frame.GetHeight(), c.place.height());
        EXPECT_GE(Colours(frame), 4u);
        // The slider knows the length and waits for Play.
        EXPECT_NEAR(p.PositionSlider()->maximum(), 1000, 100);
        EXPECT_FALSE(p.PositionSlider()->isEnabled());
    }
}

TEST_F(Page4aviTest, PlayRunsTheFramesAndStopsAtTheEndOrWhenAsked) {
    CPage4avi& p = ShowMovies({Clips().big, Clips().small});
    ASSERT_TRUE(p.IsPreviewShown());
    const CDisplayDib first = p.PreviewBitmap();

    QTest::mouseClick(p.PlayButton(), Qt::LeftButton);
    ASSERT_TRUE(p.IsMoviePlaying());
    EXPECT_EQ(PlayText(), "&Stop");
    EXPECT_TRUE(p.PositionSlider()->isEnabled());
    EXPECT_NEAR(p.PositionSlider()->maximum(), 1000, 100);
    // The test pattern's counter has moved on: new frames are being drawn.
    EXPECT_TRUE(WaitUntil([&] {
        const CDisplayDib& now = p.PreviewBitmap();
        return now.GetWidth() == first.GetWidth() &&
               !std::equal(now.GetLine(0), now.GetLine(0) + now.GetWidth() * now.GetHeight(),
                           first.GetLine(0));
    }));

    // A tick of the timer after the end gives the button its caption back.
    ASSERT_TRUE(WaitUntil([&] { return PlayText() == "P&lay"; }));
    EXPECT_FALSE(p.IsMoviePlaying());
    EXPECT_FALSE(p.PositionSlider()->isEnabled());
    EXPECT_EQ(p.PositionSlider()->value(), 0);
    EXPECT_TRUE(p.IsPreviewShown());
    EXPECT_EQ(p.Device()->PositionMs(), 0u) << "rewound";

    // A second play gets the slider back; Play again stops it.
    QTest::mouseClick(p.PlayButton(), Qt::LeftButton);
    ASSERT_TRUE(p.IsMoviePlaying());
    EXPECT_NEAR(p.PositionSlider()->maximum(), 1000, 100);
    QTest::mouseClick(p.PlayButton(), Qt::LeftButton);
    EXPECT_FALSE(p.IsMoviePlaying());
    EXPECT_EQ(PlayText(), "P&lay");

    // Another line is previewed in its place; the main window's stop closes it all.
    Click(1);
    WaitForPreview();
    EXPECT_EQ(p.MovieShown(), 1);
    EXPECT_EQ(PlaceInFrame().size(), QSize(80, 60));
    p.StopPreview();
    EXPECT_FALSE(p.IsPreviewShown());
    EXPECT_EQ(p.Device(), nullptr);
    p.RefreshPreview();
    EXPECT_TRUE(p.IsPreviewShown());
    EXPECT_EQ(p.MovieShown(), 1);

    // Removing every line takes the preview away with them.
    p.List()->selectAll();
    p.OnRemove();
    WaitForPreview();
    EXPECT_FALSE(p.IsPreviewShown());
    EXPECT_EQ(p.Device(), nullptr);
    EXPECT_EQ(p.CounterLabel()->text(), "");
    EXPECT_FALSE(p.RemoveButton()->isEnabled());
    EXPECT_FALSE(p.PlayButton()->isEnabled());
}

// The timer looks at the player every 300 ms: each tick puts the slider where the
// movie is, and the first tick after its end rewinds it and gives the button its
// caption back. The player and its clock are the test's.
TEST_F(Page4aviTest, EachTickTheSliderFollowsAndTheFirstAfterTheEndRewinds) {
    UseHandPlayers(1000, MediaSize{320, 240});
    CPage4avi& p = ShowMovies({Clips().big});
    ASSERT_TRUE(p.IsPreviewShown());
    EXPECT_EQ(TimerEvery(p, CPage4avi::kPlayTimerMs), 0);

    QTest::mouseClick(p.PlayButton(), Qt::LeftButton);
    ASSERT_TRUE(p.IsMoviePlaying());
    const int timer = TimerEvery(p, CPage4avi::kPlayTimerMs);
    ASSERT_NE(timer, 0) << "no timer of 300 ms runs while the movie plays";
    EXPECT_EQ(p.PositionSlider()->maximum(), 1000);

    const struct {
        uint32_t atMs;  // since Play
        bool playing;
        int slider;
        const char* caption;
    } ticks[] = {{300, true, 300, "&Stop"}, {999, true, 999, "&Stop"}, {1000, false, 0, "P&lay"}};
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.atMs);
        clock.SetTick(1000 + t.atMs);
        TickTimer(p, timer);
        EXPECT_EQ(p.IsMoviePlaying(), t.playing);
        EXPECT_EQ(p.PositionSlider()->value(), t.slider);
        EXPECT_EQ(PlayText(), t.caption);
    }
    EXPECT_FALSE(p.PositionSlider()->isEnabled());
    EXPECT_EQ(p.Device()->PositionMs(), 0u) << "rewound";
    EXPECT_TRUE(p.IsPreviewShown());
    EXPECT_EQ(TimerEvery(p, CPage4avi::kPlayTimerMs), 0) << "the timer stops with the movie";
}

// A file the player fails on is there to be read: the player's words are shown and
// the line stays. A file that is gone is told about and taken out.
TEST_F(Page4aviTest, AMovieThePlayerFailsOnStaysAndOneThatIsGoneIsTakenOut) {
    struct Case {
        const char* name;
        NoticeResult answer;
        std::optional<BoxAnswer> removeAll;
    };
    const std::string missing = Clips().dir.File("gone.avi");
    const Strings lines = {Clips().junkMovie, Clips().small, missing};
    const Case cases[] = {
        {"ok: that line goes", {true, false}, std::nullopt},
        {"cancel: all that are gone", {false, false}, BoxAnswer::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t noticesBefore = dialogs.Notices().size();
        dialogs.Answer(NoticeResult{true, false});
        CPage4avi& p = ShowMovies(lines);

        ASSERT_EQ(dialogs.Notices().size() - noticesBefore, 1u);
        const NoticeRequest failed = dialogs.Notices().back();
        EXPECT_EQ(failed.title, Clips().junkMovie);
        const std::string words =
            "Can't open file\nInvalid file data or unsupported type\nMedia player report:\n";
        EXPECT_EQ(failed.text.substr(0, words.size()), words);
        EXPECT_GT(failed.text.size(), words.size()) << "the player's reason follows";
        EXPECT_FALSE(failed.checkBoxEnabled);
        EXPECT_EQ(Lines(*p.List()), lines);
        EXPECT_EQ(p.m_bListChanged, 0);
        EXPECT_FALSE(p.IsPreviewShown());
        EXPECT_EQ(p.MovieShown(), -1);

        dialogs.Answer(c.answer);
        if (c.removeAll)
            dialogs.Answer(*c.removeAll);
        Click(2);
        WaitForPreview();
        ASSERT_EQ(dialogs.Notices().size() - noticesBefore, 2u);
        const NoticeRequest gone = dialogs.Notices().back();
        EXPECT_EQ(gone.title, "Wrong or missing file name");
        const std::string lead =
            "Selected file doesn't exist.\nPlease remove it from list, or it will be ignored in "
            "screen saver creation.\nMedia player report:\n";
        EXPECT_EQ(gone.text.substr(0, lead.size()), lead);
        EXPECT_TRUE(gone.checkBoxEnabled);
        if (c.removeAll) {
            // Offered for removal: only what is gone.
            const std::string question = dialogs.Boxes().back().text;
            EXPECT_NE(question.find(missing), std::string::npos) << question;
            EXPECT_EQ(question.find(Clips().junkMovie), std::string::npos) << question;
        }
        EXPECT_EQ(Lines(*p.List()), (Strings{Clips().junkMovie, Clips().small}));
        EXPECT_TRUE(p.m_bListChanged && p.m_bModified);
        // The next line that plays is shown.
        EXPECT_TRUE(p.IsPreviewShown());
        EXPECT_EQ(p.MovieShown(), 1);
        EXPECT_EQ(p.List()->currentRow(), 1);
    }
}

// Devices that open for the playability check but not for a preview, which is the
// one that asks for frames.
class PreviewBreaksFactory : public MediaFactory {
  public:
    class Device : public FakeMediaDevice {
      public:
        using FakeMediaDevice::FakeMediaDevice;
        void SetFrameCallback(std::function<void()> onFrame) override {
            wantsFrames_ = onFrame != nullptr;
            FakeMediaDevice::SetFrameCallback(std::move(onFrame));
        }
        MediaResult Open(const std::string& path, MediaUse use) override {
            return wantsFrames_ ? MediaResult::Failed : FakeMediaDevice::Open(path, use);
        }
        std::string ErrorText() const override { return "no picture can be drawn"; }

      private:
        bool wantsFrames_ = false;
    };
    std::unique_ptr<MediaDevice> CreateDevice(const std::string&) override {
        return std::make_unique<Device>(recorder_);
    }

  private:
    std::shared_ptr<FakeMediaRecorder> recorder_ = std::make_shared<FakeMediaRecorder>();
};

TEST_F(Page4aviTest, AMovieThatFailsOnlyInThePreviewIsNotTriedAgainAfterCancel) {
    PreviewBreaksFactory media;
    host.media = &media;
    dialogs.Answer(NoticeResult{false, false});
    CPage4avi& p = ShowMovies({Clips().big, Clips().small});

    // One notice; the check passes for both lines, so nothing is offered for removal,
    // and the preview gives up instead of asking again and again.
    ASSERT_EQ(dialogs.Notices().size(), 1u);
    EXPECT_NE(dialogs.Notices()[0].text.find("Media player report:\nno picture can be drawn"),
              std::string::npos);
    EXPECT_TRUE(dialogs.Boxes().empty());
    EXPECT_EQ(Lines(*p.List()), (Strings{Clips().big, Clips().small}));
    EXPECT_FALSE(p.IsPreviewShown());
    EXPECT_EQ(p.MovieShown(), -1);
    EXPECT_EQ(p.m_bListChanged, 0);
}

TEST_F(Page4aviTest, AddingListsAMovieThatWillNotPlayAfterItsNotice) {
    CPage4avi& p = ShowMovies({});
    EXPECT_FALSE(p.PlayButton()->isEnabled());
    dialogs.Answer(NoticeResult{true, false});
    p.PendingFiles() = {Clips().junkMovie};
    p.OnAddDroppedFiles();

    ASSERT_EQ(dialogs.Notices().size(), 1u);
    const NoticeRequest notice = dialogs.Notices()[0];
    EXPECT_EQ(notice.title, Clips().junkMovie);
    const std::string lead =
        "Can't open file\nInvalid file data or unsupported type\nMedia player report:\n";
    EXPECT_EQ(notice.text.substr(0, lead.size()), lead);
    EXPECT_FALSE(notice.checkBoxEnabled) << "the only file";
    EXPECT_EQ(Lines(*p.List()), Strings{Clips().junkMovie});
    EXPECT_TRUE(p.m_bListChanged);

    // Its preview then tells the player's words again, and it stays.
    dialogs.Answer(NoticeResult{true, false});
    WaitForPreview();
    ASSERT_EQ(dialogs.Notices().size(), 2u);
    EXPECT_EQ(dialogs.Notices()[1].text.substr(0, lead.size()), lead);
    EXPECT_EQ(Lines(*p.List()), Strings{Clips().junkMovie});
    EXPECT_FALSE(p.IsPreviewShown());
    EXPECT_TRUE(p.RemoveButton()->isEnabled());
    EXPECT_TRUE(p.PlayButton()->isEnabled());
}

// The page takes exactly the movie kinds the show plays. A file of any other kind is
// refused with the notice and, unlike a movie that will not play, not listed: not a
// movie renamed .xyz, and not a sound, which the show would play as music.
TEST_F(Page4aviTest, AddingTakesEveryMovieKindOfTheShowAndNoOther) {
    CPage4avi& p = ShowMovies({});
    Strings movies;
    for (std::string_view kind : ExtensionsOf(MediaKind::Movie)) {
        movies.push_back(testing::KindClip(std::string(kind)));
        ASSERT_FALSE(movies.back().empty()) << "ffmpeg could not make a ." << kind << " clip";
    }
    const std::string renamed = Clips().dir.File("pattern.xyz");
    ASSERT_TRUE(::link(Clips().small.c_str(), renamed.c_str()) == 0 || errno == EEXIST);

    dialogs.Answer(NoticeResult{false, false});
    dialogs.Answer(NoticeResult{false, false});
    p.PendingFiles() = movies;
    p.PendingFiles().insert(p.PendingFiles().begin() + 2, renamed);
    p.PendingFiles().push_back(Clips().mp3);
    p.OnAddDroppedFiles();
    EXPECT_EQ(Lines(*p.List()), movies);
    ASSERT_EQ(dialogs.Notices().size(), 2u);
    EXPECT_EQ(dialogs.Notices()[0].title, renamed);
    EXPECT_EQ(dialogs.Notices()[1].title, Clips().mp3);
    for (const NoticeRequest& notice : dialogs.Notices())
        EXPECT_EQ(notice.text, "Can't open file\nInvalid file data or unsupported type\n");
    WaitForPreview();
    EXPECT_TRUE(p.IsPreviewShown()) << "the last movie added is previewed";
}

TEST_F(Page4aviTest, TheCheckGivesUpAtTheOpenTimeLimit) {
    MediaOptions options;
    options.openTimeoutMs = 1;
    SystemMediaFactory media(options);
    host.media = &media;
    CPage4avi& p = ShowMovies({});
    dialogs.Answer(NoticeResult{true, true});
    p.PendingFiles() = {Clips().big};
    p.OnAddDroppedFiles();
    // Only the limit ends the open of a file that plays.
    ASSERT_EQ(dialogs.Notices().size(), 1u);
    EXPECT_NE(dialogs.Notices()[0].text.find("did not open within 1 ms"), std::string::npos)
        << dialogs.Notices()[0].text;
    // Running out of time is no verdict: the preview keeps the line, and says
    // nothing more now that the notices are off.
    WaitForPreview();
    EXPECT_EQ(Lines(*p.List()), Strings{Clips().big});
    EXPECT_EQ(dialogs.Notices().size(), 1u);
}

TEST_F(Page4aviTest, EveryBackgroundTypeChosenMarksThePageAndReachesTheDocument) {
    struct Case {
        const char* name;
        int sameAsPicture, useImage;  // before
        int chosen;
        int expectSame, expectImage;
    };
    const Case cases[] = {
        {"image to colour", 0, 1, CMovieBackgroundDlg::kColor, 0, 0},
        {"same to colour", 1, 0, CMovieBackgroundDlg::kColor, 0, 0},
        {"colour to same", 0, 0, CMovieBackgroundDlg::kSameAsPictures, 1, 0},
        {"colour to image", 0, 0, CMovieBackgroundDlg::kImage, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPage4avi& p = Show([&](CKwelDoc& doc) {
            doc.Settings.MovieBgSameAsPicture = c.sameAsPicture;
            doc.Settings.MovieBgUseImage = c.useImage;
        });
        EXPECT_EQ(p.m_bModified, 0);
        ModalAnswerer answer([&](QWidget* modal) {
            auto* dlg = dynamic_cast<CMovieBackgroundDlg*>(modal);
            ASSERT_NE(dlg, nullptr);
            dlg->TypeRadio(c.chosen)->click();
            dlg->accept();
        });
        p.OnBackground();
        ASSERT_TRUE(answer.Handled());
        EXPECT_EQ(p.m_bModified, 1);
        p.SaveToProject(false);
        EXPECT_EQ(host.Document().Settings.MovieBgSameAsPicture, c.expectSame);
        EXPECT_EQ(host.Document().Settings.MovieBgUseImage, c.expectImage);
    }
}

TEST_F(Page4aviTest, ALoadedProjectsValuesComeBackUnchangedAndEditsReachTheDocument) {
    CPage4avi& p = Show([](CKwelDoc& doc) {
        SaverSettings& s = doc.Settings;
        s.MovieDelay = 17;
        s.MovieTransitionTime = 3;
        s.MovieResize = 2;
        s.MovieShuffle = 0;
        s.MovieRandomPosition = 0;
        s.MovieMuteMusic = 1;
        s.MovieBgAngle = 135;
        s.MovieTransitions = 0;
        s.MoviesOff = 1;
        doc.Strings[MovieBgImagePath] = "/pictures/back.jpg";
    });
    EXPECT_EQ(p.DelaySpin()->value(), 17);
    EXPECT_EQ(p.TransitionSpin()->value(), 3);
    EXPECT_EQ(p.ResizeCombo()->currentIndex(), 2);
    EXPECT_FALSE(p.ShuffleCheck()->isChecked());
    EXPECT_FALSE(p.RandomPositionCheck()->isChecked());
    EXPECT_TRUE(p.MuteMusicCheck()->isChecked());

    const SaverSettings before = host.Document().Settings;
    const SaverStrings strings = host.Document().Strings;
    ASSERT_TRUE(p.OnKillActive());
    p.SaveToProject(true);
    EXPECT_EQ(std::memcmp(&host.Document().Settings, &before, sizeof before), 0);
    EXPECT_EQ(host.Document().Strings.s, strings.s);

    // Typed numbers are put back into range with a beep and stored on leaving.
    p.OnSetActive();
    p.TransitionSpin()->setFocus();
    p.TransitionSpin()->selectAll();
    QTest::keyClicks(p.TransitionSpin(), "31");
    EXPECT_EQ(p.TransitionSpin()->value(), 30);
    EXPECT_EQ(dialogs.Beeps(), 1);
    QTest::mouseClick(p.MuteMusicCheck(), Qt::LeftButton);
    ASSERT_TRUE(p.OnKillActive());
    p.SaveToProject(false);
    EXPECT_EQ(host.Document().Settings.MovieTransitionTime, 30);
    EXPECT_EQ(host.Document().Settings.MovieMuteMusic, 0);
    // The page leaves the show's own movie switches alone.
    EXPECT_EQ(host.Document().Settings.MovieTransitions, 0);
    EXPECT_EQ(host.Document().Settings.MoviesOff, 1);
}

constexpr char kTooSlow[] = "the file did not open within 5000 ms";
constexpr char kTimedOutText[] =
    "File could not be checked in time\nIt stays in the list; select it again to try once "
    "more\nMedia player report:\nthe file did not open within 5000 ms";

// Players that cannot open some files within their time limit: a check that runs
// out of time is no verdict.
class MovieCheckTimeLimitTest : public Page4aviTest {
  protected:
    void SetUp() override {
        Page4aviTest::SetUp();
        FakeMediaScript movie;
        movie.videoSize = {80, 60};
        media.SetDefaultScript(movie);
        FakeMediaScript slow = movie;
        slow.openResult = MediaResult::TimedOut;
        slow.errorText = kTooSlow;
        for (const std::string& path : {slow1, slow2})
            media.SetScript(path, slow);
        FakeMediaScript broken = movie;
        broken.openResult = MediaResult::Failed;
        broken.errorText = "no movie in it";
        media.SetScript(broken1, broken);
        host.media = &media;
    }

    FakeMediaFactory media;
    // Real files: the page hands the player only regular files it can read.
    testing::TempDir movies;
    const std::string slow1 = movies.Write("slow one.avi", "");
    const std::string slow2 = movies.Write("slow two.avi", "");
    const std::string broken1 = movies.Write("broken.avi", "");
    const std::string good = movies.Write("good.avi", "");
};

TEST_F(MovieCheckTimeLimitTest, AMovieNotCheckedInTimeIsToldAboutAndKept) {
    // Listed: its preview says why nothing shows, and the line stays.
    dialogs.Answer(NoticeResult{true, false});
    CPage4avi& p = ShowMovies({slow1, good});
    ASSERT_EQ(dialogs.Notices().size(), 1u);
    EXPECT_EQ(dialogs.Notices()[0].title, slow1);
    EXPECT_EQ(dialogs.Notices()[0].text, kTimedOutText);
    EXPECT_FALSE(dialogs.Notices()[0].checkBoxEnabled);
    EXPECT_EQ(Lines(*p.List()), (Strings{slow1, good}));
    EXPECT_EQ(p.m_bListChanged, 0);
    EXPECT_FALSE(p.IsPreviewShown());
    EXPECT_EQ(p.MovieShown(), -1);

    // Added: the same words, and the file goes into the list, where its preview
    // tells it once more.
    dialogs.Answer(NoticeResult{true, false}).Answer(NoticeResult{true, false});
    p.PendingFiles() = {slow2};
    p.OnAddDroppedFiles();
    WaitForPreview();
    ASSERT_EQ(dialogs.Notices().size(), 3u);
    EXPECT_EQ(dialogs.Notices()[1].title, slow2);
    EXPECT_EQ(dialogs.Notices()[1].text, kTimedOutText);
    EXPECT_EQ(dialogs.Notices()[2].text, kTimedOutText);
    EXPECT_EQ(Lines(*p.List()), (Strings{slow1, good, slow2}));

    // A line that opens shows as usual.
    Click(1);
    WaitForPreview();
    EXPECT_TRUE(p.IsPreviewShown());
    EXPECT_EQ(p.MovieShown(), 1);
    EXPECT_EQ(dialogs.Notices().size(), 3u);
}

// The players fail on a movie that is there (as libmpv does when a memory limit
// leaves it too little room): the line stays, with the player's words, and the
// project is saved with it. Only what is gone is offered for removal.
TEST_F(MovieCheckTimeLimitTest, AFailureOnAFileThatIsThereKeepsItsLineThroughSave) {
    // The players say a file that is gone is gone, as the real ones do.
    const std::string gone = movies.File("gone.avi");
    FakeMediaScript missing;
    missing.openResult = MediaResult::Failed;
    missing.errorText = "the file cannot be found: " + gone;
    media.SetScript(gone, missing);
    dialogs.Answer(NoticeResult{false, false})
        .Answer(BoxAnswer::Yes)
        .Answer(NoticeResult{true, false});
    CPage4avi& p = ShowMovies({gone, broken1, slow1, good});
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    const std::string question = dialogs.Boxes()[0].text;
    EXPECT_NE(question.find(gone), std::string::npos) << question;
    EXPECT_EQ(question.find(broken1), std::string::npos) << question;
    EXPECT_EQ(question.find(slow1), std::string::npos) << question;
    EXPECT_EQ(Lines(*p.List()), (Strings{broken1, slow1, good}));
    ASSERT_EQ(dialogs.Notices().size(), 2u);
    EXPECT_EQ(dialogs.Notices()[0].title, "Wrong or missing file name");
    EXPECT_EQ(dialogs.Notices()[1].title, broken1);
    EXPECT_EQ(dialogs.Notices()[1].text,
              "Can't open file\nInvalid file data or unsupported type\nMedia player "
              "report:\nno movie in it");
    EXPECT_FALSE(p.IsPreviewShown());

    // Selected again, it is told about again, and still stays.
    Click(2);
    WaitForPreview();
    EXPECT_TRUE(p.IsPreviewShown());
    dialogs.Answer(NoticeResult{true, false});
    Click(0);
    WaitForPreview();
    EXPECT_EQ(dialogs.Notices().size(), 3u);
    EXPECT_EQ(dialogs.Notices()[2].title, broken1);
    EXPECT_EQ(Lines(*p.List()), (Strings{broken1, slow1, good}));

    ASSERT_TRUE(p.OnKillActive());
    p.SaveToProject(true);
    EXPECT_EQ(host.Document().MovieFiles, (Strings{broken1, slow1, good}));
}

}  // namespace
}  // namespace glowmere
