// The editor's small windows offscreen: the notice with its check box, the tip of
// the day, the About dialog, the please-wait window, the Flash install dialog, the
// caption bar, the page selector bar, and the file chooser's type filters.
// Kept with the dialogs, which most of it tests.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

#include "editor/document/about_text.h"
#include "editor/ui/dialogs/about_dlg.h"
#include "editor/ui/widgets/caption_button.h"
#include "editor/ui/widgets/credits_ctrl.h"
#include "editor/ui/dialogs/flash_install_dlg.h"
#include "editor/ui/dialogs/notice_dlg.h"
#include "editor/ui/pages/page_selector_bar.h"
#include "editor/ui/dialogs/please_wait_dlg.h"
#include "editor/ui/qt_dialog_service.h"
#include "editor/ui/widgets/display_text.h"
#include "editor/ui/dialogs/tip_of_the_day_dlg.h"
#include "editor/ui/widgets/tip_text_ctrl.h"
#include "tests/gui/editor/ui/editor_fixture.h"

namespace glowmere {
namespace {

using testing::ModalAnswerer;
using testing::RecordingOpener;

class SmallDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::EditorApplication(); }
    void TearDown() override {
        // gtest streams the message only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(dialogs.Problems().empty()) << dialogs.Problems().front();
    }
    ScriptedDialogService dialogs;
    // The tip and About dialogs are given this opener.
    RecordingOpener opener;
};

QPushButton* ButtonOf(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    // This takes the first button box among the dialog's children and returns one of its standard
    // buttons, or null if the box lacks it.
    return dialog->findChild<QDialogButtonBox*>()->button(which);
}

TEST_F(SmallDialogsTest, TheNoticeTakesItsCheckBoxOnlyWithOk) {
    struct Case {
        int single;
        bool tick;
        bool ok;
        bool enabled;
        int dontShow;
    };
    // m_bDontShow becomes 1 only when the box is ticked and OK is pressed. A single-file notice
    // disables the box, so the click in the last case does nothing.
    const Case cases[] = {
        {0, true, true, true, 1},
        {0, true, false, true, 0},  // Esc and the close box do not take it
        {0, false, true, true, 0},
        {1, false, true, false, 0},  // a single file: the box cannot be ticked
    };
    for (const Case& c : cases) {
        // Each case builds a fresh dialog, so no tick carries over between cases.
        CNoticeDlg dlg;
        dlg.m_strTitle = "/pictures/missing.jpg";
        dlg.m_strMessage = "Can't open file\nInvalid file data or unsupported type\n";
        dlg.m_nSingle = c.single;
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), "/pictures/missing.jpg");
        EXPECT_EQ(dlg.CheckBox()->isEnabled(), c.enabled);
        EXPECT_EQ(dlg.CheckBox()->text(), "Do not display this message again");
        if (c.tick)
            QTest::mouseClick(dlg.CheckBox(), Qt::LeftButton);
        if (c.ok)
            QTest::mouseClick(ButtonOf(&dlg, QDialogButtonBox::Ok), Qt::LeftButton);
        else
            QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), c.ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dlg.m_bDontShow, c.dontShow);
    }
}

TEST_F(SmallDialogsTest, TheQtServiceRunsTheNotice) {
    QtDialogService service;
    // The answerer clicks OK on the notice that Notice() opens modally. Notice() returns after
    // that click.
    ModalAnswerer answer([](QWidget* modal) {
        auto* notice = qobject_cast<CNoticeDlg*>(modal);
        ASSERT_NE(notice, nullptr);
        // With false as the request's third field, the notice's check box is disabled.
        EXPECT_FALSE(notice->CheckBox()->isEnabled());
        QTest::mouseClick(ButtonOf(notice, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    const NoticeResult result = service.Notice({"title", "text", false});
    EXPECT_TRUE(answer.Handled());
    EXPECT_TRUE(result.accepted);
    EXPECT_FALSE(result.dontShowAgain);
}

// A path may hold what looks like markup: the box and the notice show it as
// written, character for character.
TEST_F(SmallDialogsTest, BoxesShowMarkupInTheirTextAsWritten) {
    // The path holds tags and a link, which a rich-text label would render instead of showing
    // them.
    const std::string path = "/home/u/<b>x</b><a href=\"http://example.com\">y</a>.lvx";
    QtDialogService service;
    QLabel* shown = nullptr;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    // The lambda records the label whose text holds the literal "<b>". The format must be
    // PlainText for that text to show as written.
    const auto look = [&](QWidget* modal) {
        for (QLabel* label : modal->findChildren<QLabel*>()) {
            if (label->text().contains(QStringLiteral("<b>"))) {
                shown = label;
                text = label->text();
                format = label->textFormat();
            }
        }
    };
    // Each opener owns its ModalAnswerer, which lives only while that one modal dialog runs.
    const std::function<void()> opens[] = {
        [&] {
            ModalAnswerer answer(look);
            MessageBoxRequest box;
            box.text = "File " + path + " doesn't exist\nIt will be ignored";
            box.caption = path;
            service.MessageBox(box);
        },
        [&] {
            ModalAnswerer answer(look);
            service.Notice({path, "Cannot open " + path, true});
        },
    };
    for (const auto& open : opens) {
        // The label is reset before each opener, so a miss in the second one is not hidden by the
        // first one's find.
        shown = nullptr;
        open();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(text.contains(QString::fromStdString(path))) << text.toStdString();
        EXPECT_EQ(format, Qt::PlainText);
    }
}

TEST_F(SmallDialogsTest, EnterShowsAnotherTipEachTime) {
    CTipOfTheDayDlg dlg(dialogs, opener);
    dlg.m_nStartup = 1;
    // Draws that always answer the same number: the tip still changes.
    dlg.SetRandom([](int) { return 3; });
    dlg.show();
    EXPECT_EQ(dlg.StartupCombo()->currentIndex(), 1);
    EXPECT_EQ(dlg.StartupCombo()->itemText(0), "Show tips at startup");
    EXPECT_EQ(dlg.StartupCombo()->itemText(1), "Don't show tips at startup");
    std::vector<int> shown{dlg.m_nLastTip};
    for (int i = 0; i < 5; ++i) {
        // Return shows another tip instead of closing the dialog.
        QTest::keyClick(&dlg, Qt::Key_Return);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_NE(dlg.m_nLastTip, shown.back());
        shown.push_back(dlg.m_nLastTip);
    }
    // Only the first three characters of the first wrapped line are compared, which is enough to
    // show that the area holds the current tip.
    EXPECT_EQ(dlg.TipArea()->Lines().Lines[0].substr(0, 3),
              WrapTipText(TipText(dlg.m_nLastTip)).Lines[0].substr(0, 3));
    // Changing the combo box updates m_nStartup at once.
    dlg.StartupCombo()->setCurrentIndex(0);
    EXPECT_EQ(dlg.m_nStartup, 0);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(SmallDialogsTest, TheTipDialogOffersTheAboutDialog) {
    CTipOfTheDayDlg dlg(dialogs, opener);
    ASSERT_EQ(dlg.actions().size(), 1);
    EXPECT_EQ(dlg.actions()[0]->text(), "&About KWEL...");
    // With ActionsContextMenu, the single action appears on a right-click.
    EXPECT_EQ(dlg.contextMenuPolicy(), Qt::ActionsContextMenu);
    ModalAnswerer answer(
        [](QWidget* modal) { EXPECT_NE(qobject_cast<CAboutDlg*>(modal), nullptr); });
    dlg.actions()[0]->trigger();
    EXPECT_TRUE(answer.Handled());
}

TEST_F(SmallDialogsTest, AboutShowsTheVersionLineAndTheFullVersionOnlyWithCtrl) {
    CAboutDlg dlg(dialogs, opener);
    const std::string full = FormatFullVersion(EditorFileVersion());
    EXPECT_EQ(dlg.FullVersion(), full);
    EXPECT_EQ(dlg.VersionLabel()->text().toStdString(), MakeVersionLine("Version ", full));
    EXPECT_EQ(dlg.windowTitle(), "About Glowmere");
    dlg.show();
    // A plain click on the icon shows nothing. Only a Ctrl-click shows the full version in a box
    // without an icon.
    QTest::mouseClick(dlg.IconLabel(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.Boxes().empty());
    QTest::mouseClick(dlg.IconLabel(), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].text, "Version " + full);
    EXPECT_EQ(dialogs.Boxes()[0].caption, "Full version ID");
    EXPECT_EQ(dialogs.Boxes()[0].icon, BoxIcon::None);
}

TEST_F(SmallDialogsTest, TheCreditsRollUpAndComeAgainFromBelow) {
    CCreditsCtrl credits;
    credits.resize(260, 120);
    credits.SetText(QString::fromStdString(BuildCreditsText()));
    // Each Step moves the text up by one pixel.
    EXPECT_EQ(credits.Offset(), 0);
    EXPECT_TRUE(credits.Document().toPlainText().contains("FluidSynth"));
    credits.Step();
    EXPECT_EQ(credits.Offset(), -1);
    // The document's height is truncated to whole pixels.
    const int height = static_cast<int>(credits.Document().size().height());
    for (int i = 1; i < height; ++i)
        credits.Step();
    // After `height` steps the text has scrolled fully out at the top. The next step puts it at
    // the widget's height of 120, just below the view.
    EXPECT_EQ(credits.Offset(), -height);
    credits.Step();
    EXPECT_EQ(credits.Offset(), 120);
}

TEST_F(SmallDialogsTest, PleaseWaitCancelClearsTheFlagAndGivesTheMainWindowBack) {
    QWidget main;
    main.show();
    // Building the dialog shows it and disables `main`. An empty caption gives the default title.
    CPleaseWaitDlg wait(&main, 1, "", "Building temporary screen saver...");
    EXPECT_TRUE(wait.isVisible());
    EXPECT_FALSE(main.isEnabled());
    EXPECT_EQ(wait.windowTitle(), "Please wait...");
    EXPECT_EQ(wait.TextLabel()->text(), "Building temporary screen saver...");
    wait.SetText("Adding file 1 of 2...");
    EXPECT_EQ(wait.TextLabel()->text(), "Adding file 1 of 2...");
    // With no quit pending, PumpMessages reports true.
    EXPECT_TRUE(CPleaseWaitDlg::PumpMessages());
    QTest::mouseClick(ButtonOf(&wait, QDialogButtonBox::Cancel), Qt::LeftButton);
    // Cancel clears m_bContinue for the work loop, enables `main` again and hides the dialog.
    EXPECT_EQ(wait.m_bContinue.load(), 0);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(wait.isVisible());
    // A caption of the caller's own.
    CPleaseWaitDlg own(&main, 1, "Create Temporary Screen Saver");
    EXPECT_EQ(own.windowTitle(), "Create Temporary Screen Saver");
    // Close() also gives `main` back.
    own.Close();
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(SmallDialogsTest, PumpingTellsTheWorkLoopWhenTheApplicationIsToQuit) {
    // The posted Quit makes the first pump report false. The event is then consumed, so the second
    // pump reports true.
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    EXPECT_FALSE(CPleaseWaitDlg::PumpMessages());
    EXPECT_TRUE(CPleaseWaitDlg::PumpMessages());
    // The quit request also reached the event loops; a loop of the application's own
    // takes it back, so later tests of this process run theirs as usual.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    // The posted exit makes exec() return at once.
    QCoreApplication::exec();
}

TEST_F(SmallDialogsTest, FlashInstallSaysThereIsNoInstallerHere) {
    CFlashInstallDlg yes(dialogs);
    EXPECT_EQ(yes.windowTitle(), "Flash Player not installed on your PC");
    yes.show();
    // Yes shows one box saying there is no installer, then accepts. No rejects without a box, so
    // the count stays at 1.
    QTest::mouseClick(ButtonOf(&yes, QDialogButtonBox::Yes), Qt::LeftButton);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_NE(dialogs.Boxes()[0].text.find("no Flash Player installer"), std::string::npos);
    EXPECT_EQ(yes.result(), QDialog::Accepted);
    CFlashInstallDlg no(dialogs);
    no.show();
    QTest::mouseClick(ButtonOf(&no, QDialogButtonBox::No), Qt::LeftButton);
    EXPECT_EQ(no.result(), QDialog::Rejected);
    EXPECT_EQ(dialogs.Boxes().size(), 1u);
}

// Counts pixels of `color` in a column band of the widget's picture.
int CountColor(const QImage& image, QColor color, int fromX, int toX) {
    // Pixels are counted in every row over the columns fromX up to but not including toX. Only
    // exact colour matches count.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = fromX; x < toX; ++x)
            count += image.pixelColor(x, y) == color ? 1 : 0;
    }
    return count;
}

TEST_F(SmallDialogsTest, TheCaptionSplitsAtATab) {
    CCaptionButton caption;
    caption.resize(400, 24);
    const auto picture = [&caption](const QString& text) {
        caption.SetText(text);
        return caption.grab().toImage();
    };
    // An empty caption paints none of the background colour.
    const QImage empty = picture("");
    EXPECT_EQ(CountColor(empty, CCaptionButton::kBackground, 0, 400), 0);
    // Plain text stays in the left half, with none of it in columns 300 to 400.
    const QImage plain = picture("General information");
    EXPECT_GT(CountColor(plain, CCaptionButton::kTextColor, 0, 200), 0);
    EXPECT_EQ(CountColor(plain, CCaptionButton::kTextColor, 300, 400), 0);
    const QImage split = picture("Left\tright");
    // The part after the tab is drawn at the right edge.
    EXPECT_GT(CountColor(split, CCaptionButton::kTextColor, 370, 400), 0);
    // A tab at the start is drawn with the text, at the left.
    const QImage leading = picture("\tStart");
    // A leading tab does not move the text right: nothing reaches columns 300 to 400.
    EXPECT_EQ(CountColor(leading, CCaptionButton::kTextColor, 300, 400), 0);
    EXPECT_GT(CountColor(leading, CCaptionButton::kTextColor, 0, 300), 0);
}

class PageSelectorTest : public SmallDialogsTest {
  protected:
    void Fill(CPageSelectorBar& bar, int height) {
        // Six items, each with a red 32 by 32 picture. `images` is a fixture member, so it
        // outlasts each test's bar.
        for (int i = 0; i < 6; ++i) {
            QPixmap image(32, 32);
            image.fill(Qt::red);
            images << image;
            bar.AddItem(QString("Page %1").arg(i));
        }
        bar.SetImageList(&images);
        bar.resize(100, height);
        bar.show();
        bar.grab();  // the first paint lays the bar out
    }
    void Click(CPageSelectorBar& bar, QPoint point) {
        QTest::mousePress(&bar, Qt::LeftButton, {}, point);
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, point);
        // Grabbing after the click repaints the bar, so its layout and arrow state are current
        // before the checks.
        bar.grab();
    }
    QList<QPixmap> images;
};

TEST_F(PageSelectorTest, AClickOnAnItemSelectsItAndTellsTheParent) {
    CPageSelectorBar bar;
    // 600 pixels hold all six items, so neither arrow shows.
    Fill(bar, 600);
    QSignalSpy selected(&bar, &CPageSelectorBar::Selected);
    EXPECT_FALSE(bar.UpArrowShown());
    EXPECT_FALSE(bar.DownArrowShown());
    Click(bar, bar.Items()[2].LabelRect.center());
    Click(bar, bar.Items()[2].ImageRect.center());
    // Two pixels below a picture's corner is still inside item 4.
    Click(bar, bar.Items()[4].ImageRect.bottomLeft() + QPoint(0, 2));  // the gap under a picture
    ASSERT_EQ(selected.count(), 3);
    EXPECT_EQ(selected[0][0].toInt(), 2);
    EXPECT_EQ(selected[1][0].toInt(), 2);  // told again, though already selected
    EXPECT_EQ(selected[2][0].toInt(), 4);
    EXPECT_EQ(bar.Selection(), 4);
    // With everything in view the arrow squares are plain item space.
    Click(bar, bar.UpArrowRect().center());
    EXPECT_EQ(bar.FirstVisible(), 0);
}

TEST_F(PageSelectorTest, ScrollArrowsAppearWhenTheItemsDoNotFit) {
    CPageSelectorBar bar;
    // 160 pixels cannot hold all six items: only the down arrow shows while the first item is at
    // the top.
    Fill(bar, 160);
    QSignalSpy selected(&bar, &CPageSelectorBar::Selected);
    EXPECT_TRUE(bar.DownArrowShown());
    EXPECT_FALSE(bar.UpArrowShown());
    // Where the hidden up arrow would be: nothing scrolls, nothing is selected.
    Click(bar, bar.UpArrowRect().center());
    EXPECT_EQ(bar.FirstVisible(), 0);
    EXPECT_EQ(selected.count(), 0);
    // One click on the down arrow scrolls by one item and brings up the up arrow. Arrow clicks
    // never select anything.
    Click(bar, bar.DownArrowRect().center());
    EXPECT_EQ(bar.FirstVisible(), 1);
    EXPECT_TRUE(bar.UpArrowShown());
    Click(bar, bar.UpArrowRect().center());
    EXPECT_EQ(bar.FirstVisible(), 0);
    EXPECT_FALSE(bar.UpArrowShown());
    EXPECT_EQ(selected.count(), 0);
}

TEST_F(PageSelectorTest, AnEmptyBarShowsNoArrows) {
    CPageSelectorBar bar;
    // With no items the bar has nothing to scroll, so neither arrow shows.
    bar.resize(100, 50);
    bar.show();
    bar.grab();
    EXPECT_FALSE(bar.UpArrowShown());
    EXPECT_FALSE(bar.DownArrowShown());
}

TEST(QtNameFilters, Table) {
    // Trailing blanks are trimmed and a parenthesised list in the description is replaced. The
    // patterns, separated by semicolons with or without blanks, are joined with single spaces, and
    // "*.*" becomes "*".
    const std::pair<FileFilter, const char*> cases[] = {
        {{"JPEG Files ", "*.jpg;*.jpeg"}, "JPEG Files (*.jpg *.jpeg)"},
        {{"Image Files (*.jpg;*.png)", "*.jpg; *.png"}, "Image Files (*.jpg *.png)"},
        {{"All Files (*.*)", "*.*"}, "All Files (*)"},
        {{"VOMR Project (*.lvx)", "*.lvx"}, "VOMR Project (*.lvx)"},
    };
    for (const auto& [filter, qt] : cases)
        EXPECT_EQ(QtDialogService::QtNameFilter(filter).toStdString(), qt);
}

TEST(DisplayTexts, EveryLineEndBecomesABreak) {
    // \r, \r\n and \n each become a single \n, so \r\n yields one break and not two.
    EXPECT_EQ(DisplayText("a\rb\r\nc\nd").toStdString(), "a\nb\nc\nd");
}

}  // namespace
}  // namespace glowmere
