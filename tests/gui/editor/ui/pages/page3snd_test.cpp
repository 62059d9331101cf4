// The sound page offscreen with real players on clips made by ffmpeg (sound to the
// null output), or with a player and a clock of the test's: playing with the slider
// following and seeking, the end found by the timer, the toggling button, files
// that will not play or are gone, adding, and the values that reach the document.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <optional>
#include <cerrno>
#include <unistd.h>

#include "editor/ui/widgets/drop_files_list_box.h"
#include "editor/ui/pages/media_list_actions.h"
#include "editor/ui/widgets/number_spin_box.h"
#include "editor/ui/pages/page3snd.h"
#include "runtime/base/media_kind.h"
#include "tests/gui/editor/ui/pages/media_page_fixture.h"

namespace glowmere {
namespace {

using testing::Clips;
using testing::Lines;
using testing::TickTimer;
using testing::TimerEvery;
using testing::WaitUntil;

using Strings = std::vector<std::string>;

class Page3sndTest : public testing::MediaPageTest<CPage3snd> {
  protected:
    // The page's timer that looks at the player once a second.
    int PlayTimer() const { return TimerEvery(*page, CPage3snd::kPlayTimerMs); }
    CPage3snd& ShowSounds(const Strings& sounds) {
        return Show([&](CKwelDoc& doc) { doc.SoundFiles = sounds; });
    }
    std::string PlayText() const { return page->PlayButton()->text().toStdString(); }
    void ExpectIdle() const {
        EXPECT_FALSE(page->IsPlaying());
        EXPECT_EQ(page->PlayingLine(), -1);
        EXPECT_EQ(PlayText(), "P&lay");
        EXPECT_EQ(page->PositionSlider()->value(), 0);
        EXPECT_EQ(page->PositionSlider()->maximum(), 0);
        EXPECT_FALSE(page->PositionSlider()->isEnabled());
    }
};

TEST_F(Page3sndTest, PlayRunsARealClipToItsEndAndThePageComesBackToRest) {
    CPage3snd& p = ShowSounds({Clips().wav, Clips().mp3});
    EXPECT_EQ(PlayText(), "P&lay");
    EXPECT_EQ(p.CounterLabel()->text(), "(1/2)");

    QTest::mouseClick(p.PlayButton(), Qt::LeftButton);
    ASSERT_TRUE(p.IsPlaying());
    EXPECT_EQ(p.PlayingLine(), 0);
    EXPECT_EQ(PlayText(), "&Stop");
    EXPECT_TRUE(p.PositionSlider()->isEnabled());
    const int length = p.PositionSlider()->maximum();
    EXPECT_EQ(static_cast<uint32_t>(length), p.Device()->LengthMs());
    EXPECT_NEAR(length, 1500, 100);

    // The end comes at the clip's length; a tick of the timer after it sees it.
    ASSERT_TRUE(WaitUntil([&] { return !p.IsPlaying(); }));
    ExpectIdle();
    // The line stays selected and can be played again.
    EXPECT_EQ(p.List()->currentRow(), 0);
    EXPECT_TRUE(p.PlayButton()->isEnabled());
}

// The timer looks at the player once a second, so the end is found within a second
// of it: each tick puts the slider where the sound is, and the first tick after the
// end puts the page back to rest. The player and its clock are the test's.
TEST_F(Page3sndTest, EachSecondTheSliderFollowsAndTheFirstTickAfterTheEndStops) {
    UseHandPlayers(1500);
    CPage3snd& p = ShowSounds({Clips().wav});
    EXPECT_EQ(PlayTimer(), 0);

    QTest::mouseClick(p.PlayButton(), Qt::LeftButton);
    ASSERT_TRUE(p.IsPlaying());
    static_assert(CPage3snd::kPlayTimerMs == 1000);
    const int timer = PlayTimer();
    ASSERT_NE(timer, 0) << "no timer of a second runs while the sound plays";
    EXPECT_EQ(p.PositionSlider()->maximum(), 1500);

    const struct {
        uint32_t atMs;  // since Play
        bool playing;
        int slider;
    } ticks[] = {{700, true, 700}, {1499, true, 1499}, {1500, false, 0}};
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.atMs);
        clock.SetTick(1000 + t.atMs);
        TickTimer(p, timer);
        EXPECT_EQ(p.IsPlaying(), t.playing);
        EXPECT_EQ(p.PositionSlider()->value(), t.slider);
    }
    ExpectIdle();
    EXPECT_EQ(PlayTimer(), 0) << "the timer stops with the sound";
    EXPECT_EQ(handMedia.Recorder().OpenDevices(), 0u);
}

TEST_F(Page3sndTest, PlayAgainOrAnotherLineStopsAndEnterOrADoubleClickPlays) {
    CPage3snd& p = ShowSounds({Clips().wav, Clips().mp3});
    QTest::mouseClick(p.PlayButton(), Qt::LeftButton);
    ASSERT_TRUE(p.IsPlaying());
    QTest::mouseClick(p.PlayButton(), Qt::LeftButton);
    ExpectIdle();

    p.List()->setFocus();
    QTest::keyClick(p.List(), Qt::Key_Return);
    ASSERT_TRUE(p.IsPlaying());
    EXPECT_EQ(p.PlayingLine(), 0);
    Click(1);
    ExpectIdle();

    const QRect second = p.List()->visualItemRect(p.List()->item(1));
    QTest::mouseDClick(p.List()->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    ASSERT_TRUE(p.IsPlaying());
    EXPECT_EQ(p.PlayingLine(), 1);

    // Removing the playing line stops it; the main window's stop does too.
    p.OnRemove();
    ExpectIdle();
    EXPECT_EQ(Lines(*p.List()), Strings{Clips().wav});
    QTest::mouseClick(p.PlayButton(), Qt::LeftButton);
    ASSERT_TRUE(p.IsPlaying());
    p.StopPreview();
    ExpectIdle();
}

TEST_F(Page3sndTest, LettingTheSliderGoPlaysOnFromThere) {
    UseHandPlayers(1500);
    CPage3snd& p = ShowSounds({Clips().wav});
    QTest::mouseClick(p.PlayButton(), Qt::LeftButton);
    ASSERT_TRUE(p.IsPlaying());
    QSlider* slider = p.PositionSlider();
    slider->setValue(1000);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, slider->rect().center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(p.IsPlaying());
    EXPECT_EQ(p.Device()->PositionMs(), 1000u);
    EXPECT_EQ(p.Device()->Mode(), MediaMode::Playing);
    const std::vector<std::string> log = handMedia.Recorder().Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()), (Strings{"seek 1000", "play"}));
    // From there the end comes sooner than the whole clip.
    clock.Advance(500);
    TickTimer(p, PlayTimer());
    EXPECT_FALSE(p.IsPlaying());
}

TEST_F(Page3sndTest, AFileThatWillNotPlayIsReportedWithThePlayersWords) {
    CPage3snd& p = ShowSounds({Clips().junkSound});
    QTest::mouseClick(p.PlayButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    const MessageBoxRequest box = dialogs.Boxes()[0];
    EXPECT_EQ(box.caption, Clips().junkSound);
    EXPECT_EQ(box.icon, BoxIcon::Error);
    const std::string lead = "Can't open file\nInvalid file data or unsupported type\n";
    EXPECT_EQ(box.text.substr(0, lead.size()), lead);
    EXPECT_GT(box.text.size(), lead.size()) << "the player's reason follows";
    EXPECT_EQ(p.List()->count(), 1);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(PlayText(), "P&lay");

    // The reason is cut to its length and never sends the user to restart the system.
    const std::string reason =
        "Device busy. Try restarting Windows. Then again." + std::string(600, 'x');
    const std::string shown = MediaFailureText(reason);
    EXPECT_EQ(shown.find("Try restarting Windows."), std::string::npos);
    EXPECT_EQ(shown.substr(0, 19), "Device busy.  Then ");
    EXPECT_LE(shown.size(), 500u);
}

// A file that is there stays whatever the player makes of it (the junk, which is
// no sound): only missing or unreadable ones are offered for removal.
TEST_F(Page3sndTest, AMissingFileGoesAloneOnOkElseEveryMissingLineIsOfferedForRemoval) {
    struct Case {
        const char* name;
        bool noticeShown;  // false: the notices were turned off before
        NoticeResult answer;
        std::optional<BoxAnswer> removeAll;
        Strings expected;  // from the lines missing, wav, junk, mp3, missing2
    };
    const std::string missing = Clips().dir.File("gone.wav");
    const std::string missing2 = Clips().dir.File("gone.mp3");
    const Strings lines = {missing, Clips().wav, Clips().junkSound, Clips().mp3, missing2};
    const Case cases[] = {
        {"ok",
         true,
         {true, false},
         std::nullopt,
         {Clips().wav, Clips().junkSound, Clips().mp3, missing2}},
        {"ticked",
         true,
         {true, true},
         std::nullopt,
         {Clips().wav, Clips().junkSound, Clips().mp3, missing2}},
        {"closed, remove all",
         true,
         {false, false},
         BoxAnswer::Yes,
         {Clips().wav, Clips().junkSound, Clips().mp3}},
        {"closed, keep", true, {false, false}, BoxAnswer::No, lines},
        {"turned off", false, {}, BoxAnswer::Yes, {Clips().wav, Clips().junkSound, Clips().mp3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPage3snd& p = ShowSounds(lines);
        p.m_bSkipNotice = c.noticeShown ? 0 : 1;
        if (c.noticeShown)
            dialogs.Answer(c.answer);
        if (c.removeAll)
            dialogs.Answer(*c.removeAll);
        const size_t noticesBefore = dialogs.Notices().size();
        const size_t boxesBefore = dialogs.Boxes().size();
        QTest::mouseClick(p.PlayButton(), Qt::LeftButton);

        EXPECT_FALSE(p.IsPlaying());
        EXPECT_EQ(Lines(*p.List()), c.expected);
        ASSERT_EQ(dialogs.Notices().size() - noticesBefore, c.noticeShown ? 1u : 0u);
        if (c.noticeShown) {
            EXPECT_EQ(dialogs.Notices().back().title, "Wrong or missing file name");
            EXPECT_EQ(dialogs.Notices().back().text,
                      "Selected file doesn't exist.\nPlease remove it from list, or it will be "
                      "ignored in screen saver creation.");
        }
        ASSERT_EQ(dialogs.Boxes().size() - boxesBefore, c.removeAll ? 1u : 0u);
        if (c.removeAll) {
            const std::string question = dialogs.Boxes().back().text;
            EXPECT_NE(question.find("2 sound files that are missing or cannot be read"),
                      std::string::npos)
                << question;
            EXPECT_NE(question.find(missing2), std::string::npos);
            EXPECT_EQ(question.find(Clips().junkSound), std::string::npos);
        }
        EXPECT_EQ(p.m_bListChanged, c.expected != lines ? 1 : 0);
        EXPECT_EQ(p.List()->currentRow(), 0);
        EXPECT_EQ(p.m_bSkipNotice, c.answer.dontShowAgain || !c.noticeShown ? 1 : 0);
    }
}

TEST_F(Page3sndTest, AddingRefusesWhatDoesNotOpenAsSoundAndStopsThePlaying) {
    CPage3snd& p = ShowSounds({Clips().wav});
    QTest::mouseClick(p.PlayButton(), Qt::LeftButton);
    ASSERT_TRUE(p.IsPlaying());

    dialogs.Answer(NoticeResult{false, false});
    dialogs.Answer(NoticeResult{false, false});
    p.PendingFiles() = {Clips().mp3, Clips().junkSound, Clips().big};
    p.OnAddDroppedFiles();
    EXPECT_FALSE(p.IsPlaying());
    // A file that is no media at all is refused, and so is a movie, whose sound plays
    // here but which the show would play as a movie.
    EXPECT_EQ(Lines(*p.List()), (Strings{Clips().wav, Clips().mp3}));
    ASSERT_EQ(dialogs.Notices().size(), 2u);
    EXPECT_EQ(dialogs.Notices()[0].title, Clips().junkSound);
    EXPECT_EQ(dialogs.Notices()[1].title, Clips().big);
    for (const NoticeRequest& notice : dialogs.Notices())
        EXPECT_EQ(notice.text, "Can't open file\nInvalid file data or unsupported type\n");
    EXPECT_TRUE(p.PendingFiles().empty());
    EXPECT_EQ(p.List()->currentRow(), 1);
    EXPECT_EQ(p.CounterLabel()->text(), "(2/2)");
    EXPECT_TRUE(p.m_bListChanged && p.m_bModified);
}

// The page takes exactly the music kinds the show plays. A file of any other kind is
// refused with the notice even when it plays here (a tone renamed .xyz), and is not
// listed even when the notices are off.
TEST_F(Page3sndTest, AddingTakesEveryMusicKindOfTheShowAndNoOther) {
    CPage3snd& p = ShowSounds({});
    Strings music;
    for (std::string_view kind : ExtensionsOf(MediaKind::Music)) {
        music.push_back(testing::KindClip(std::string(kind)));
        ASSERT_FALSE(music.back().empty()) << "ffmpeg could not make a ." << kind << " clip";
    }
    const std::string renamed = Clips().dir.File("tone.xyz");
    ASSERT_TRUE(::link(Clips().wav.c_str(), renamed.c_str()) == 0 || errno == EEXIST);

    for (const int skipNotice : {0, 1}) {
        SCOPED_TRACE(skipNotice ? "notices off" : "notices on");
        p.List()->clear();
        if (!skipNotice)
            dialogs.Answer(NoticeResult{true, false});  // ticked: later notices off
        p.m_bSkipNotice = skipNotice;
        const size_t noticesBefore = dialogs.Notices().size();
        p.PendingFiles() = music;
        p.PendingFiles().push_back(renamed);
        p.OnAddDroppedFiles();
        EXPECT_EQ(Lines(*p.List()), music);
        if (skipNotice) {
            EXPECT_EQ(dialogs.Notices().size(), noticesBefore);
        } else {
            ASSERT_EQ(dialogs.Notices().size(), noticesBefore + 1);
            EXPECT_EQ(dialogs.Notices().back().title, renamed);
            EXPECT_EQ(dialogs.Notices().back().text,
                      "Can't open file\nInvalid file data or unsupported type\n");
        }
    }
}

TEST_F(Page3sndTest, ThePauseIsPutBackInRangeAndTheValuesReachTheDocument) {
    CPage3snd& p = ShowSounds({Clips().wav, Clips().mp3});
    EXPECT_EQ(p.PauseSpin()->value(), 4);
    EXPECT_TRUE(p.ShuffleCheck()->isChecked());
    EXPECT_EQ(p.m_bModified, 0);

    p.PauseSpin()->setFocus();
    p.PauseSpin()->selectAll();
    QTest::keyClicks(p.PauseSpin(), "75");
    EXPECT_EQ(p.PauseSpin()->value(), 60);
    EXPECT_EQ(dialogs.Beeps(), 1);
    EXPECT_EQ(p.m_bModified, 1);
    // The page keeps its stored value until it is left.
    EXPECT_EQ(p.MusicPause, 4);
    QTest::mouseClick(p.ShuffleCheck(), Qt::LeftButton);
    p.List()->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    p.OnUp();

    ASSERT_TRUE(p.OnKillActive());
    EXPECT_EQ(p.MusicPause, 60);
    p.SaveToProject(false);
    const CKwelDoc& doc = host.Document();
    EXPECT_EQ(doc.Settings.MusicPause, 60);
    EXPECT_EQ(doc.Settings.MusicShuffle, 0);
    EXPECT_EQ(doc.SoundFiles, (Strings{Clips().mp3, Clips().wav}));

    // Typing while another page is shown changes nothing and makes no sound.
    host.active = nullptr;
    p.m_bModified = 0;
    p.PauseSpin()->selectAll();
    QTest::keyClicks(p.PauseSpin(), "99");
    EXPECT_EQ(dialogs.Beeps(), 1);
    EXPECT_EQ(p.m_bModified, 0);
}

}  // namespace
}  // namespace glowmere
