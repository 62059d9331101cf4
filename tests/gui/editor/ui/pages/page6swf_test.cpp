// The Flash page offscreen in the main window, its control on a clock of the test's
// own: files added by their SWF header (plain and zlib-packed) or refused with the
// notice, the note shown once in place of the installer, the preview standing on
// the first frame and Play running the timeline to its end, listed files that are
// gone or hold no animation, the keys and the Add chooser, and the settings on
// their way into the document and a saver.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <optional>

#include "editor/document/main_wizard_rules.h"
#include "editor/ui/dialogs/background_dlg.h"
#include "editor/ui/widgets/drop_files_list_box.h"
#include "editor/ui/pages/media_list_actions.h"
#include "editor/ui/widgets/number_spin_box.h"
#include "editor/ui/pages/page6swf.h"
#include "platform/flash/flash_control.h"
#include "runtime/base/show_clock.h"
#include "tests/gui/editor/ui/pages/page_test_support.h"
#include "tests/support/saver_read_back.h"
#include "tests/unit/platform/flash/swf_fixtures.h"

namespace glowmere {
namespace {

using swf_fixtures::MakeSwf;
using swf_fixtures::SwfSpec;
using testing::ModalAnswerer;
using testing::TickTimer;
using testing::TimerEvery;

std::vector<std::string> Lines(const QListWidget& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i)
        lines.push_back(list.item(i)->text().toStdString());
    return lines;
}

class FlashPageTest : public testing::WizardPageTest {
  protected:
    void SetUp() override {
        WizardPageTest::SetUp();
        // 550 x 400 at 12 frames a second: three frames last 250 ms.
        SwfSpec plain;
        plain.rate88 = 12 * 256;
        plain.frames = 3;
        fws = dir.Write("plain.swf", MakeSwf(plain));
        SwfSpec packed;
        packed.signature = 'C';
        packed.xMax = 320 * 20;
        packed.yMax = 240 * 20;
        packed.frames = 48;
        cws = dir.Write("packed.swf", MakeSwf(packed));
        junk = dir.Write("junk.swf", "GIF89a, not an animation at all");
    }

    // The main window on the first page, then the Flash page shown, its control
    // running on `clock`.
    CPage6swf& ShowFlashPage() {
        Open(PageGeneral);
        CPage6swf& page = Page();
        page.SetControlFactory([this] { return CreateFlashControl(&clock); });
        window->ShowPage(PageFlash);
        Settle();
        return page;
    }
    CPage6swf& Page() { return PageOf<CPage6swf>(PageFlash); }
    // The posted preview and the note run.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void Drop(const std::vector<std::string>& paths) {
        Page().List()->OnDropFiles(paths);
        Settle();
        Reactivate();
    }
    // The offscreen platform has no window manager to give the main window back its
    // activation once the please-wait window of an adding has gone.
    void Reactivate() {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    std::string Counter() { return Page().CounterLabel()->text().toStdString(); }
    int Frame() { return Page().Control()->GetCurrentFrame(); }
    QRgb AreaPixel(int x, int y) {
        QWidget* area = Page().PreviewArea();
        const int frame = (area->width() - 200) / 2;
        return area->grab().toImage().pixel(frame + x, frame + y) | 0xFF000000u;
    }

    ManualClock clock{1000};
    std::string fws, cws, junk;
};

TEST_F(FlashPageTest, FilesGoInByTheirHeaderAndTheNoteInPlaceOfTheInstallerComesOnce) {
    CPage6swf& p = ShowFlashPage();
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].caption, "Flash Player");
    EXPECT_NE(dialogs.Boxes()[0].text.find("not drawn"), std::string::npos);
    EXPECT_EQ(dialogs.Boxes()[0].buttons, BoxButtons::Ok);
    EXPECT_EQ(Counter(), "");
    EXPECT_FALSE(p.PlayButton()->isEnabled());

    // A plain and a zlib-packed animation go in; a file without an SWF header gets
    // the notice and stays out.
    dialogs.Answer(NoticeResult{true, false});
    Drop({fws, junk, cws});
    EXPECT_EQ(Lines(*p.List()), (std::vector<std::string>{fws, cws}));
    ASSERT_EQ(dialogs.Notices().size(), 1u);
    EXPECT_EQ(dialogs.Notices()[0].title, junk);
    EXPECT_EQ(dialogs.Notices()[0].text,
              "Can't open file\nInvalid file data or unsupported type\n");
    EXPECT_TRUE(dialogs.Notices()[0].checkBoxEnabled);
    EXPECT_TRUE(p.m_bModified && p.m_bListChanged);
    EXPECT_EQ(Counter(), "(2/2)");
    EXPECT_TRUE(p.PlayButton()->isEnabled());
    // The last line added is previewed.
    EXPECT_EQ(p.ShownLine(), 1);
    EXPECT_TRUE(p.Control()->IsWindowVisible());
    EXPECT_EQ(p.Control()->GetTotalFrames(), 48);

    dialogs.Answer(NoticeResult{true, false});
    Drop({junk});
    EXPECT_EQ(p.List()->count(), 2);
    EXPECT_FALSE(dialogs.Notices()[1].checkBoxEnabled);

    // Ticked: the file goes in, and later ones silently. The user chose to keep them:
    // previewed, they show nothing and are neither reported nor dropped. What the
    // show would not take for an animation (no ".swf") stays out even then, its
    // header whatever it may be.
    const std::string text = dir.Write("notes.txt", "plain text");
    const std::string renamed = dir.Write("plain.xyz", testing::ReadFileBytes(fws));
    dialogs.Answer(NoticeResult{true, true});
    Drop({junk, text, renamed});
    EXPECT_EQ(Lines(*p.List()), (std::vector<std::string>{fws, cws, junk}));
    EXPECT_EQ(dialogs.Notices().size(), 3u);
    EXPECT_EQ(p.ShownLine(), -1);
    EXPECT_FALSE(p.Control()->IsWindowVisible());
    p.List()->setCurrentRow(2);
    Settle();
    EXPECT_EQ(dialogs.Notices().size(), 3u);
    EXPECT_EQ(p.List()->count(), 3);

    // The note is not repeated when the page comes again.
    window->ShowPage(PageText);
    window->ShowPage(PageFlash);
    Settle();
    EXPECT_EQ(dialogs.Boxes().size(), 1u);

    // A list that comes from the project again was kept by no one: a file in it that
    // does not load is reported again, with the player's words, and stays, as it is
    // there to be read.
    Doc().FlashFiles = {junk, fws};
    window->ScatterDocumentToPages();
    dialogs.Answer(NoticeResult{true, false});
    Settle();
    ASSERT_EQ(dialogs.Notices().size(), 4u);
    EXPECT_EQ(dialogs.Notices()[3].title, junk);
    EXPECT_EQ(dialogs.Notices()[3].text,
              "Can't open file\nInvalid file data or unsupported type\n");
    EXPECT_EQ(Lines(*p.List()), (std::vector<std::string>{junk, fws}));
    EXPECT_EQ(p.ShownLine(), -1);
}

TEST_F(FlashPageTest, APreviewStandsOnItsFirstFrameAndPlayRunsItOnce) {
    CPage6swf& p = ShowFlashPage();
    Drop({fws});
    ASSERT_TRUE(p.IsLoaded());
    EXPECT_EQ(p.PlayButton()->text(), "P&lay");
    clock.Advance(1000);
    EXPECT_EQ(Frame(), 1);
    EXPECT_FALSE(p.IsPlaying());
    // The stage in proportion over the control's button-face background.
    const QRgb face = p.palette().color(QPalette::Button).rgb() | 0xFF000000u;
    const QRgb base = p.palette().color(QPalette::Base).rgb() | 0xFF000000u;
    EXPECT_EQ(AreaPixel(2, 2), face);
    EXPECT_EQ(AreaPixel(15, 20), base);

    QTest::mouseClick(p.PlayButton(), Qt::LeftButton);
    EXPECT_EQ(p.PlayButton()->text(), "&Stop");
    EXPECT_TRUE(p.IsPlayTimerActive());
    clock.Advance(100);
    EXPECT_EQ(Frame(), 2);
    // Past the last frame the animation stops, not looping, and timer 2, which looks
    // once a second, gives the button its caption back at its next tick.
    clock.Advance(1000);
    EXPECT_FALSE(p.IsPlaying());
    static_assert(CPage6swf::kPlayCheckMs == 1000);
    const int timer = TimerEvery(p, CPage6swf::kPlayCheckMs);
    ASSERT_NE(timer, 0);
    TickTimer(p, timer);
    EXPECT_EQ(p.PlayButton()->text(), "P&lay");
    EXPECT_FALSE(p.IsPlayTimerActive());
    EXPECT_EQ(Frame(), 1);
    EXPECT_TRUE(p.Control()->IsWindowVisible());

    // Enter on the list plays too; pressed again while playing, it stops.
    p.List()->setFocus();
    QTest::keyClick(p.List(), Qt::Key_Return);
    EXPECT_TRUE(p.IsPlaying());
    clock.Advance(100);
    QTest::keyClick(p.List(), Qt::Key_Return);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(p.PlayButton()->text(), "P&lay");
    EXPECT_EQ(Frame(), 1);

    // Leaving the page unloads the preview.
    QTest::mouseClick(p.PlayButton(), Qt::LeftButton);
    window->ShowPage(PageText);
    EXPECT_FALSE(p.IsLoaded());
    EXPECT_FALSE(p.Control()->IsWindowVisible());
}

// A file that is gone is reported and dropped, unless the notice is cancelled; one
// that is there but shows nothing is reported with the player's words and stays.
TEST_F(FlashPageTest, AFileThatShowsNothingIsReportedAndDroppedOnlyWhenItIsGone) {
    struct Case {
        std::vector<std::string> listed;
        NoticeResult notice;
        std::optional<BoxAnswer> others;
        std::vector<std::string> left;
        int shown;
    };
    const std::string kMissingTitle = "Wrong or missing file name";
    const std::string gone1 = dir.File("gone1.swf");
    const std::string gone2 = dir.File("gone2.swf");
    const Case cases[] = {
        {{fws, gone1, gone2, cws}, {true, false}, BoxAnswer::Yes, {fws, cws}, 1},
        // The other missing line stays and takes the caret: it is not reported again.
        {{fws, gone1, gone2, cws}, {true, false}, BoxAnswer::No, {fws, gone2, cws}, -1},
        {{fws, gone1, gone2, cws}, {false, false}, std::nullopt, {fws, gone1, gone2, cws}, -1},
        // A file that is there but holds no animation stays, however the notice is
        // answered.
        {{fws, junk, cws}, {true, false}, std::nullopt, {fws, junk, cws}, -1},
        {{fws, junk, cws}, {false, true}, std::nullopt, {fws, junk, cws}, -1},
    };
    for (const Case& c : cases) {
        CPage6swf& p = ShowFlashPage();
        Doc().FlashFiles = c.listed;
        window->ScatterDocumentToPages();
        Settle();
        dialogs.Answer(c.notice);
        if (c.others)
            dialogs.Answer(*c.others);
        p.List()->setCurrentRow(1);
        Settle();
        ASSERT_EQ(dialogs.Notices().size(), 1u);
        const bool gone = c.listed[1] != junk;
        EXPECT_EQ(dialogs.Notices()[0].title, gone ? kMissingTitle : junk);
        EXPECT_EQ(dialogs.Notices()[0].checkBoxEnabled, gone);
        if (!gone) {
            EXPECT_EQ(dialogs.Notices()[0].text,
                      "Can't open file\nInvalid file data or unsupported type\n");
        }
        EXPECT_EQ(Lines(*p.List()), c.left);
        EXPECT_EQ(p.ShownLine(), c.shown);
        EXPECT_EQ(p.List()->currentRow(), 1);
        EXPECT_EQ(p.m_bListChanged, c.left.size() < c.listed.size() ? 1 : 0);
        TearDown();
        dialogs = ScriptedDialogService();
    }
}

TEST_F(FlashPageTest, NumbersAreClampedWithABeepOnlyOnTheShownPage) {
    CPage6swf& p = ShowFlashPage();
    struct Case {
        NumberSpinBox* spin;
        const char* typed;
        int value;
        int beeps;
        int modified;
    };
    // Stored: delay 5, transition 5, final frame 3.
    const Case cases[] = {
        {p.LastFrameSpin(), "3", 3, 0, 0},   {p.DelaySpin(), "75", 60, 1, 1},
        {p.DelaySpin(), "45", 45, 0, 1},     {p.TransitionSpin(), "31", 30, 1, 1},
        {p.LastFrameSpin(), "99", 30, 1, 1}, {p.LastFrameSpin(), "0", 0, 0, 1},
    };
    for (const Case& c : cases) {
        p.m_bModified = 0;
        const int before = dialogs.Beeps();
        c.spin->setFocus();
        c.spin->selectAll();
        QTest::keyClicks(c.spin, c.typed);
        EXPECT_EQ(c.spin->value(), c.value) << c.typed;
        EXPECT_EQ(dialogs.Beeps() - before, c.beeps) << c.typed;
        EXPECT_EQ(p.m_bModified, c.modified) << c.typed;
    }

    // Left, the page keeps the numbers; elsewhere, a changed number is no change.
    window->ShowPage(PageText);
    EXPECT_EQ(p.m_nDelay, 45);
    EXPECT_EQ(p.m_nTransitionTime, 30);
    EXPECT_EQ(p.FlashLastFrameTime, 0);
    p.m_bModified = 0;
    p.DelaySpin()->setValue(12);
    EXPECT_EQ(p.m_bModified, 0);
}

TEST_F(FlashPageTest, KeysRemoveAndAddAndTheChooserAsksForAnimations) {
    state.Folders.FolderFlash = "/somewhere";
    CPage6swf& p = ShowFlashPage();
    dialogs.CancelFiles().CancelFiles();
    QTest::keyClick(p.DelaySpin(), Qt::Key_Insert);
    QTest::keyClick(p.List(), Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_EQ(dialogs.Asked().size(), 3u);  // the note, then the two choosers
    const FileDialogRequest& request = dialogs.Asked()[1].files;
    EXPECT_EQ(request.title, "Add Flash animations");
    EXPECT_EQ(request.initialFolder, "/somewhere");
    EXPECT_TRUE(request.multiSelect);
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].patterns, "*.swf");

    // Chosen files each go in front of the others; their folder is remembered.
    dialogs.Answer(FileDialogResult{FileDialogOutcome::Accepted, {fws, cws}});
    p.OnAdd();
    Settle();
    Reactivate();
    EXPECT_EQ(Lines(*p.List()), (std::vector<std::string>{cws, fws}));
    EXPECT_EQ(state.Folders.FolderFlash, dir.path());
    EXPECT_EQ(p.ShownLine(), 1);

    // Delete takes the selection only while the list has the focus.
    SelectOnlyLine(*p.List(), 0);
    p.DelaySpin()->setFocus();
    QTest::keyClick(p.DelaySpin(), Qt::Key_Delete);
    EXPECT_EQ(p.List()->count(), 2);
    p.List()->setFocus();
    QTest::keyClick(p.List(), Qt::Key_Delete);
    Settle();
    EXPECT_EQ(Lines(*p.List()), (std::vector<std::string>{fws}));
    EXPECT_EQ(Counter(), "(1/1)");
    QTest::keyClick(p.List(), Qt::Key_Minus, Qt::KeypadModifier);
    Settle();
    EXPECT_EQ(p.List()->count(), 0);
    EXPECT_EQ(Counter(), "");
    EXPECT_FALSE(p.RemoveButton()->isEnabled());
    EXPECT_FALSE(p.PlayButton()->isEnabled());
    EXPECT_TRUE(p.AddButton()->hasFocus());
    EXPECT_FALSE(p.Control()->IsWindowVisible());
}

TEST_F(FlashPageTest, SettingsReachTheDocumentAndTheSaver) {
    {
        ScriptedDialogService quiet;
        CKwelDoc doc(quiet);
        doc.Strings[SaverName] = "Flashy";
        doc.FlashFiles = {fws, cws};
        SaverSettings& s = doc.Settings;
        s.FlashDelay = 17;
        s.FlashTransitionTime = 4;
        s.FlashLastFrameTime = 8;
        s.FlashScale = 2;
        s.FlashShuffle = 1;
        s.FlashMuteMusic = 1;
        s.FlashTransitions = 1;
        s.FlashBgEndColor = 0x123456;
        testing::WriteDocument(doc, dir.File("flash.lvx"));
    }
    Open(PageGeneral);
    OpenProject(dir.File("flash.lvx"));
    window->ShowPage(PageFlash);
    Settle();
    CPage6swf& p = Page();
    // The project's own values, written back unchanged when nothing was touched.
    EXPECT_EQ(p.DelaySpin()->value(), 17);
    EXPECT_EQ(p.TransitionSpin()->value(), 4);
    EXPECT_EQ(p.LastFrameSpin()->value(), 8);
    EXPECT_EQ(p.ScaleCombo()->currentIndex(), 2);
    EXPECT_TRUE(p.ShuffleCheck()->isChecked());
    EXPECT_EQ(Lines(*p.List()), (std::vector<std::string>{fws, cws}));
    const SaverSettings loaded = Doc().Settings;
    window->GatherPagesIntoDocument(true);
    EXPECT_EQ(std::memcmp(&loaded, &Doc().Settings, sizeof loaded), 0);
    EXPECT_EQ(Doc().Modified, 0);

    p.DelaySpin()->selectAll();
    QTest::keyClicks(p.DelaySpin(), "23");
    p.TransitionSpin()->selectAll();
    QTest::keyClicks(p.TransitionSpin(), "0");
    p.LastFrameSpin()->selectAll();
    QTest::keyClicks(p.LastFrameSpin(), "11");
    p.ScaleCombo()->setCurrentIndex(3);
    emit p.ScaleCombo()->activated(3);
    QTest::mouseClick(p.ShuffleCheck(), Qt::LeftButton);
    {
        // Only the background changes: that alone is a change of the project.
        p.m_bModified = 0;
        ModalAnswerer ok([](QWidget* modal) {
            auto* dlg = qobject_cast<CBackgroundDlg*>(modal);
            ASSERT_NE(dlg, nullptr);
            EXPECT_FALSE(dlg->GradientCheck()->isChecked());
            QTest::mouseClick(dlg->GradientCheck(), Qt::LeftButton);
            dlg->accept();
        });
        QTest::mouseClick(p.BackgroundButton(), Qt::LeftButton);
        EXPECT_TRUE(ok.Handled());
    }
    EXPECT_EQ(p.m_bModified, 1);
    EXPECT_EQ(p.m_Background.Gradient, 1);

    const std::string out = dir.File("Flashy.scr");
    dialogs.AcceptFile(out);
    ASSERT_EQ(window->ChooseOutputAndBuild(), out);
    const SaverSettings& s = Doc().Settings;
    EXPECT_EQ(s.FlashDelay, 23);
    EXPECT_EQ(s.FlashTransitionTime, 0);
    EXPECT_EQ(s.FlashLastFrameTime, 11);
    EXPECT_EQ(s.FlashScale, 3);
    EXPECT_EQ(s.FlashShuffle, 0);
    EXPECT_EQ(s.FlashBgGradient, 1);
    EXPECT_EQ(s.FlashBgEndColor, 0x123456);
    // Kept as the project had them: the page has no control for these.
    EXPECT_EQ(s.FlashMuteMusic, 1);
    EXPECT_EQ(s.FlashTransitions, 1);

    const testing::SaverReadBack saver(out);
    ASSERT_EQ(saver.result, ArcOk);
    EXPECT_EQ(std::memcmp(&saver.settings, &s, sizeof s), 0);
    ASSERT_EQ(saver.reader.GetFileCount(), 2);
    EXPECT_EQ(saver.reader.GetFileInfo(0)->Name, "plain.swf");
    EXPECT_EQ(saver.reader.GetFileInfo(1)->Name, "packed.swf");
}

}  // namespace
}  // namespace glowmere
