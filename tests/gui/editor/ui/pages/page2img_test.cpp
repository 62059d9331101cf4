// The pictures page offscreen, in a host that records what the page asks of the main
// window: drops of generated pictures, the number edits, the document fields, the
// duplicate question, the keys, the preview of stills and animations, missing files
// and the background dialog.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <map>

#include "editor/document/editor_state.h"
#include "editor/ui/widgets/animated_picture_widget.h"
#include "editor/ui/widgets/drop_files_list_box.h"
#include "editor/ui/pages/media_list_actions.h"
#include "editor/ui/widgets/number_spin_box.h"
#include "editor/ui/pages/page2img.h"
#include "editor/ui/dialogs/picture_background_dlg.h"
#include "editor/ui/pages/picture_preview_loader.h"
#include "runtime/pictures/animated_picture.h"
#include "tests/gui/editor/ui/editor_fixture.h"
#include "tests/gui/editor/ui/pages/lone_page_host.h"
#include "tests/support/poll_until.h"
#include "tests/support/thread_refusal.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"

namespace glowmere {
namespace {

using testing::kHangLimitMs;
using testing::ModalAnswerer;
using testing::TempDir;

// The size of the preview area's contents that these tests take the page to have. FitPictureInArea
// is called with it, and AreaPixel uses it to find the frame drawn around the contents.
constexpr int kAreaWidth = 200;
constexpr int kAreaHeight = 150;

// The pictures page is the main window's second; the command states are counted.
class FakeHost : public testing::LonePageHost {
  public:
    using LonePageHost::LonePageHost;
    // Only index 1 gives back the page and every other index gives null, so page code that looks
    // itself up by its place among the main window's pages finds itself only in the second slot.
    CMyPage* PageAt(int index) const override { return index == 1 ? active : nullptr; }
    // Counts each refresh the page asks for and always reports success.
    bool UpdateCommandStates() override {
        ++commandRefreshes;
        return true;
    }

    int commandRefreshes = 0;
};

// Copies generated bytes into a string, which is the form TempDir::Write takes for a file's
// contents.
std::string Bytes(const std::vector<uint8_t>& data) {
    return std::string(data.begin(), data.end());
}

// A picture of one colour.
CDisplayDib Solid(int w, int h, uint32_t rgb) {
    // Every row gets the same pixel, so any pixel of the result, once it has been JPEG-encoded,
    // stays close to `rgb`.
    CDisplayDib dib;
    dib.Create(w, h);
    for (int y = 0; y < h; ++y)
        std::fill(dib.GetLine(y), dib.GetLine(y) + w, fixtures::Px(rgb));
    return dib;
}

// Two frames of 50 ms, red then blue, that loop.
std::vector<uint8_t> RedBlueAnimation(int w, int h) {
    // The last argument of each frame matches the 50 ms in the comment above; frame 0 uses palette
    // entry 0 (red) and frame 1 uses entry 1 (blue).
    fixtures::GifSpec gif;
    gif.width = w;
    gif.height = h;
    gif.palette = {0xFF0000, 0x0000FF};
    gif.frames = {fixtures::SolidFrame(0, 0, w, h, 0, 5), fixtures::SolidFrame(0, 0, w, h, 1, 5)};
    return fixtures::MakeGif(gif);
}

std::vector<std::string> Lines(const QListWidget& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i)
        lines.push_back(list.item(i)->text().toStdString());
    return lines;
}

// Forces the alpha byte of a QRgb to 0xFF, so pixels grabbed from widgets compare equal to qRgb
// values whatever alpha they carried.
QRgb Opaque(QRgb pixel) {
    return pixel | 0xFF000000u;
}

class Page2imgTest : public ::testing::Test {
  protected:
    // Writes four files into the temporary folder: a large patterned JPEG, a small solid green one
    // at quality 95, a two-frame GIF, and a file named .jpg whose data no picture reader accepts.
    void SetUp() override {
        testing::EditorApplication();
        jpeg = dir.Write("photo.jpg", Bytes(fixtures::MakeJpeg(fixtures::MakePattern(320, 240))));
        small = dir.Write("small.jpg", Bytes(fixtures::MakeJpeg(Solid(40, 40, 0x00C000), 95)));
        animation = dir.Write("anim.gif", Bytes(RedBlueAnimation(40, 30)));
        corrupt = dir.Write("corrupt.jpg", "\xFF\xD8\xFF\xE0 not really a picture");
    }
    // The page is destroyed before the dialog checks. Every answer a test scripts must have been
    // used, and no problem may have been recorded.
    void TearDown() override {
        page.reset();
        EXPECT_TRUE(dialogs.Problems().empty()) << dialogs.Problems().front();
        EXPECT_EQ(dialogs.AnswersLeft(), 0u);
    }

    // The page shown the way the main window shows it, with `pictures` listed.
    CPage2img& Show(const std::vector<std::string>& pictures = {}) {
        // The remembered picture folder is set to the temporary folder, so file choosers started
        // from the page open there unless a test changes it.
        host.Document().PictureFiles = pictures;
        host.Folders().FolderImage = dir.path();
        page = std::make_unique<CPage2img>(host);
        page->LoadFromDocument(host.Document());
        page->m_bReload = 1;
        page->resize(480, 340);
        page->show();
        page->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
        page->CreatePageWindow();
        host.active = page.get();
        page->OnSetActive();
        WaitForPreview();
        return *page;
    }
    void WaitForPreview() {
        // Waits until no preview load is in progress, then lets the queued events through so the
        // loaded picture is painted before any pixel is read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->IsPreviewPending(); }, kHangLimitMs));
        QCoreApplication::processEvents();
    }
    // Puts the caret on `line` as a click would.
    void Click(int line) {
        QListWidget* list = page->List();
        const QRect r = list->visualItemRect(list->item(line));
        // A real mouse click at the line's centre moves the caret through the list's own selection
        // handling, which a direct setCurrentRow would bypass.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        WaitForPreview();
    }
    void Drop(const std::vector<std::string>& paths) {
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        QMimeData data;
        data.setUrls(urls);
        // The drag-enter event is sent before the drop, as in a real drag, so the list sees the
        // same order of events it gets from the system.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page->List()->viewport(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page->List()->viewport(), &drop);
        // The files are checked once the drop is over.
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->PendingFiles().empty(); }, kHangLimitMs));
        WaitForPreview();
    }
    // The preview area's pixel at (x, y) of its contents.
    QRgb AreaPixel(int x, int y) {
        const QImage image = page->PreviewArea()->grab().toImage();
        // Takes the frame to be equally thick on every side. For example, a widget 204 pixels wide
        // gives a frame of 2, so content point (10, 75) is read at (12, 77).
        const int frame = (page->PreviewArea()->width() - kAreaWidth) / 2;
        return Opaque(image.pixel(frame + x, frame + y));
    }
    std::string Counter() const { return page->CounterLabel()->text().toStdString(); }

    TempDir dir;
    std::string jpeg, small, animation, corrupt;
    ScriptedDialogService dialogs;
    FakeHost host{dialogs};
    std::unique_ptr<CPage2img> page;
};

TEST_F(Page2imgTest, ADropOfThreeFilesOneCorruptAddsTwoAndSelectsTheLast) {
    CPage2img& p = Show();
    // An empty list shows no counter text, and Remove is disabled.
    EXPECT_EQ(Counter(), "");
    EXPECT_FALSE(p.RemoveButton()->isEnabled());
    // The single scripted answer covers the one unreadable file in this drop. Its fields are OK
    // pressed and the box left unticked.
    dialogs.Answer(NoticeResult{true, false});
    Drop({jpeg, corrupt, animation});

    EXPECT_EQ(Lines(*p.List()), (std::vector<std::string>{jpeg, animation}));
    ASSERT_EQ(dialogs.Notices().size(), 1u);
    // The notice is titled with the path of the file that failed. Its check box is enabled because
    // more files follow it in the same drop.
    EXPECT_EQ(dialogs.Notices()[0].title, corrupt);
    EXPECT_EQ(dialogs.Notices()[0].text,
              "Can't open file\nInvalid file data or unsupported type\n");
    EXPECT_TRUE(dialogs.Notices()[0].checkBoxEnabled);
    EXPECT_EQ(p.List()->currentRow(), 1);
    EXPECT_EQ(p.List()->selectedItems().size(), 1);
    EXPECT_TRUE(p.List()->item(1)->isSelected());
    EXPECT_EQ(Counter(), "(2/2)");
    EXPECT_TRUE(p.RemoveButton()->isEnabled());
    EXPECT_TRUE(p.m_bModified && p.m_bListChanged && p.IsPageModified());
    // The last line is previewed, and it plays.
    EXPECT_EQ(p.PreviewPath(), animation);
    EXPECT_TRUE(p.IsPreviewShown());
    EXPECT_TRUE(p.IsPreviewAnimated());
    EXPECT_TRUE(p.isEnabled());

    // Once ticked, the notice stays away and unreadable files go in as they are.
    dialogs.Answer(NoticeResult{true, true});
    const std::string other = dir.Write("other.jpg", "junk");
    Drop({corrupt, other});
    EXPECT_EQ(Lines(*p.List()), (std::vector<std::string>{jpeg, animation, corrupt, other}));
    EXPECT_EQ(dialogs.Notices().size(), 2u);
    EXPECT_EQ(p.m_bSkipNotice, 1);
}

TEST_F(Page2imgTest, ANoticeForTheOnlyFileHasNoCheckBoxAndAFolderIsNotAdded) {
    CPage2img& p = Show();
    dialogs.Answer(NoticeResult{true, false});
    // The folder is dropped together with the unreadable file, but it is neither added nor
    // counted. The notice for the file therefore treats it as the only one and shows no check box.
    Drop({corrupt, dir.path()});
    EXPECT_EQ(p.List()->count(), 0);
    ASSERT_EQ(dialogs.Notices().size(), 1u);
    EXPECT_FALSE(dialogs.Notices()[0].checkBoxEnabled);
    EXPECT_FALSE(p.m_bListChanged);
}

// Each case types into a fully selected field. In the expected values the delay caps at 60 and the
// transition time at 30, and each keystroke that goes past the cap beeps once. For "999" the first
// 9 fits, and each of the next two beeps, which gives 2.
TEST_F(Page2imgTest, NumbersOutOfRangeArePutBackWithABeep) {
    CPage2img& p = Show();
    struct Case {
        NumberSpinBox* spin;
        const char* typed;
        int value;
        int beeps;
    };
    const Case cases[] = {
        {p.DelaySpin(), "75", 60, 1},       {p.DelaySpin(), "45", 45, 0},
        {p.DelaySpin(), "0", 0, 0},         {p.TransitionSpin(), "31", 30, 1},
        {p.TransitionSpin(), "999", 30, 2}, {p.TransitionSpin(), "0", 0, 0},
    };
    for (const Case& c : cases) {
        const int before = dialogs.Beeps();
        c.spin->setFocus();
        c.spin->selectAll();
        // The beep count is read before and after the typing, so each case is measured on its own.
        QTest::keyClicks(c.spin, c.typed);
        EXPECT_EQ(c.spin->value(), c.value) << c.typed;
        EXPECT_EQ(c.spin->text().toInt(), c.value) << c.typed;
        EXPECT_EQ(dialogs.Beeps() - before, c.beeps) << c.typed;
    }
    // Letters do not go in at all.
    QTest::keyClicks(p.DelaySpin(), "x");
    EXPECT_EQ(p.DelaySpin()->text(), "0");
}

TEST_F(Page2imgTest, SettingsReachTheDocumentAndATransitionTimeOfZeroTurnsTransitionsOff) {
    CPage2img& p = Show({jpeg});
    EXPECT_EQ(p.m_bModified, 0);
    // The field values reach m_nDelay and m_nTransitionTime only when the page is left
    // (OnKillActive); typing alone only sets m_bModified.
    p.TransitionSpin()->selectAll();
    QTest::keyClicks(p.TransitionSpin(), "0");
    p.DelaySpin()->selectAll();
    QTest::keyClicks(p.DelaySpin(), "12");
    EXPECT_EQ(p.m_bModified, 1);
    QTest::mouseClick(p.ShuffleCheck(), Qt::LeftButton);
    QTest::mouseClick(p.RandomPositionCheck(), Qt::LeftButton);
    p.ResizeCombo()->setCurrentIndex(4);
    // setCurrentIndex does not emit QComboBox::activated, which Qt sends only on user choice, so
    // the signal is emitted by hand to run the page's handler.
    emit p.ResizeCombo()->activated(4);

    // Leaving the page stores the numbers; the main window then gathers it.
    ASSERT_TRUE(p.OnKillActive());
    EXPECT_EQ(p.m_nTransitionTime, 0);
    EXPECT_EQ(p.m_nDelay, 12);
    p.SaveToProject(false);
    const SaverSettings& s = host.Document().Settings;
    EXPECT_EQ(s.PictureTransitionTime, 0);
    // A transition time of 0 stores PictureTransitions as 0. Setting 7 and saving again turns it
    // back to 1.
    EXPECT_EQ(s.PictureTransitions, 0);
    EXPECT_EQ(s.PictureDelay, 12);
    EXPECT_EQ(s.PictureShuffle, 0);
    EXPECT_EQ(s.PictureRandomPosition, 0);
    EXPECT_EQ(s.PictureResize, 4);

    p.TransitionSpin()->setValue(7);
    p.SaveToProject(true);
    EXPECT_EQ(s.PictureTransitions, 1);

    // A project opened later fills the controls again.
    host.Document().Settings.PictureDelay = 33;
    host.Document().Settings.PictureResize = 2;
    host.Document().PictureFiles = {small, jpeg};
    // Both flags are set first to show that LoadFromDocument clears m_bSkipNotice, and that
    // UpdateData(false) filling the controls does not mark the page modified.
    p.m_bSkipNotice = 1;
    p.m_bModified = 0;
    p.LoadFromDocument(host.Document());
    p.m_bReload = 1;
    p.UpdateData(false);
    EXPECT_EQ(p.DelaySpin()->value(), 33);
    EXPECT_EQ(p.ResizeCombo()->currentIndex(), 2);
    EXPECT_EQ(Lines(*p.List()), (std::vector<std::string>{small, jpeg}));
    EXPECT_EQ(p.m_bSkipNotice, 0);
    EXPECT_EQ(p.m_bModified, 0);
}

TEST_F(Page2imgTest, TheListReachesTheDocumentOnlyWhenItChanged) {
    CPage2img& p = Show({jpeg, small});
    // The document's list is emptied behind the page's back. An option change followed by a save
    // must leave it empty, which shows the list is written only when the list itself changed.
    host.Document().PictureFiles.clear();
    p.OnOptionChanged();
    p.UpdateData(true);
    p.SaveToProject(false);
    EXPECT_TRUE(host.Document().PictureFiles.empty());
    p.List()->item(0)->setSelected(true);
    p.OnRemove();
    p.UpdateData(true);
    p.SaveToProject(false);
    // After the remove the list is written, and m_bListChanged is reset once it has reached the
    // document.
    EXPECT_EQ(host.Document().PictureFiles, (std::vector<std::string>{small}));
    EXPECT_EQ(p.m_bListChanged, 0);
}

TEST_F(Page2imgTest, AListedFileAsksBeforeGoingInTwice) {
    // A listed file whose path starts with the dropped path must not count as a duplicate. The
    // question below is asked only because the exact path is also listed.
    const std::string bak = dir.Write("photo.jpg.bak", "");
    CPage2img& p = Show({bak, jpeg});
    // Two answers for two drops of the same file: No keeps the list at two lines, and Yes adds the
    // file a second time.
    dialogs.Answer(BoxAnswer::No).Answer(BoxAnswer::Yes);
    Drop({jpeg});
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].caption, "Duplicate found");
    EXPECT_EQ(dialogs.Boxes()[0].text,
              "File " + jpeg + " is already in the list.\n\nDo you want to add it anyway?");
    EXPECT_EQ(dialogs.Boxes()[0].buttons, BoxButtons::YesNo);
    EXPECT_EQ(p.List()->count(), 2);
    Drop({jpeg});
    EXPECT_EQ(Lines(*p.List()), (std::vector<std::string>{bak, jpeg, jpeg}));

    // A path that a listed one merely begins with is no duplicate.
    CPage2img& q = Show({jpeg + ".bak"});
    (void)q;
    EXPECT_TRUE(page->ConfirmDuplicate(jpeg));
    EXPECT_EQ(dialogs.Boxes().size(), 2u);
}

TEST_F(Page2imgTest, KeysAddAndRemoveAndTheAddButtonAsksForPictures) {
    CPage2img& p = Show({jpeg, small, animation});
    host.Folders().FolderImage = "/somewhere";
    p.OnSetActive();
    WaitForPreview();

    // Insert anywhere on the page, and the number pad's +, open the chooser.
    dialogs.CancelFiles().CancelFiles();
    QTest::keyClick(p.DelaySpin(), Qt::Key_Insert);
    QTest::keyClick(p.List(), Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_EQ(dialogs.Asked().size(), 2u);
    const FileDialogRequest& request = dialogs.Asked()[0].files;
    EXPECT_EQ(request.title, "Add Picture Files");
    EXPECT_EQ(request.initialFolder, "/somewhere");
    EXPECT_TRUE(request.multiSelect);
    // Eight filters are expected, with the JPEG entry second and the match-all "*.*" entry last.
    ASSERT_EQ(request.filters.size(), 8u);
    EXPECT_EQ(request.filters[1].description, "JPEG Files ");
    EXPECT_EQ(request.filters[7].patterns, "*.*");

    // Delete removes the selection only while the list has the focus.
    p.List()->item(1)->setSelected(true);
    p.DelaySpin()->setFocus();
    QTest::keyClick(p.DelaySpin(), Qt::Key_Delete);
    EXPECT_EQ(p.List()->count(), 3);
    p.List()->setFocus();
    QTest::keyClick(p.List(), Qt::Key_Delete);
    EXPECT_EQ(Lines(*p.List()), (std::vector<std::string>{animation}));
    QTest::keyClick(p.List(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(p.List()->count(), 0);
    EXPECT_EQ(Counter(), "");
    EXPECT_FALSE(p.IsPreviewShown());

    // The chosen files, each put in front of the others: the list gets them in
    // reverse, and their folder is remembered.
    dialogs.Answer(FileDialogResult{FileDialogOutcome::Accepted, {jpeg, small}});
    // The chooser returns {jpeg, small}, and each file is inserted at the front, so the list ends
    // up as small, jpeg.
    p.OnAdd();
    EXPECT_EQ(Lines(*p.List()), (std::vector<std::string>{small, jpeg}));
    EXPECT_EQ(host.Folders().FolderImage, dir.path());
    EXPECT_EQ(p.m_strFolder, dir.path());
}

TEST_F(Page2imgTest, RemovingKeepsTheCaretInRange) {
    CPage2img& p = Show({jpeg, small, animation, jpeg});
    struct Step {
        std::vector<int> selected;
        int caret;
        std::vector<std::string> left;
        int caretAfter;
        std::string counter;
    };
    const Step steps[] = {
        {{1, 2}, 1, {jpeg, jpeg}, 1, "(2/2)"},
        {{1}, 1, {jpeg}, 0, "(1/1)"},
        {{0}, 0, {}, -1, ""},
    };
    for (const Step& s : steps) {
        // NoUpdate moves the caret without touching the selection, so the selection set below is
        // exactly the step's own.
        p.List()->setCurrentRow(s.caret, QItemSelectionModel::NoUpdate);
        p.List()->clearSelection();
        for (int line : s.selected)
            p.List()->item(line)->setSelected(true);
        p.OnRemove();
        WaitForPreview();
        EXPECT_EQ(Lines(*p.List()), s.left);
        EXPECT_EQ(p.List()->currentRow(), s.caretAfter);
        EXPECT_EQ(Counter(), s.counter);
    }
    // Once the list is empty, the focus is expected to be on the Add button.
    EXPECT_TRUE(p.AddButton()->hasFocus());
}

TEST_F(Page2imgTest, UpAndDownMoveTheSelection) {
    CPage2img& p = Show({jpeg, small, animation});
    // The last line is moved up and then back down, and the caret and selection follow the moved
    // line each time.
    SelectOnlyLine(*p.List(), 2);
    p.OnUp();
    EXPECT_EQ(Lines(*p.List()), (std::vector<std::string>{jpeg, animation, small}));
    EXPECT_EQ(p.List()->currentRow(), 1);
    EXPECT_TRUE(p.List()->item(1)->isSelected());
    p.OnDown();
    EXPECT_EQ(Lines(*p.List()), (std::vector<std::string>{jpeg, small, animation}));
    EXPECT_EQ(p.List()->currentRow(), 2);
    EXPECT_TRUE(p.List()->item(2)->isSelected());
    EXPECT_TRUE(p.m_bListChanged);
}

TEST_F(Page2imgTest, AStillPictureIsFittedAndCentredInThePreview) {
    struct Case {
        int w, h;
        Rect rect;
    };
    const Case cases[] = {
        {40, 40, {25, 0, 175, 150}},    // smaller pictures grow to touch two borders
        {800, 200, {0, 50, 200, 100}},  // larger ones shrink
        {200, 150, {0, 0, 200, 150}},
        {3, 2, {0, 8, 200, 141}},      // 200 x 133.33: truncated, halves rounded down
        {1, 1000, {99, 0, 100, 150}},  // never narrower than a pixel
    };
    // The rectangles read as left, top, right, bottom. For example, 800 x 200 scales by the
    // smaller of 200/800 and 150/200, which is 0.25, giving 200 x 50. Its top is (150 - 50) / 2 =
    // 50 and its bottom 100.
    for (const Case& c : cases) {
        EXPECT_EQ(FitPictureInArea(c.w, c.h, kAreaWidth, kAreaHeight), c.rect) << c.w << "x" << c.h;
    }

    CPage2img& p = Show({small, jpeg});
    EXPECT_EQ(p.PreviewPath(), small);
    EXPECT_TRUE(p.IsPreviewShown());
    EXPECT_FALSE(p.IsPreviewAnimated());
    EXPECT_EQ(p.PictureRect(), (Rect{25, 0, 175, 150}));
    // The picture where the rectangle says, the area's face colour around it.
    const QRgb face = Opaque(p.PreviewArea()->palette().color(QPalette::Window).rgb());
    // Columns 10 and 190 lie outside the picture's span of 25 to 175, so they show the face
    // colour. The centre shows the green picture, with a tolerance for JPEG loss.
    EXPECT_EQ(AreaPixel(10, 75), face);
    EXPECT_EQ(AreaPixel(190, 75), face);
    const QRgb inside = AreaPixel(100, 75);
    EXPECT_LT(qRed(inside), 16);
    EXPECT_GT(qGreen(inside), 176);

    Click(1);
    EXPECT_EQ(p.PreviewPath(), jpeg);
    EXPECT_EQ(p.PictureRect(), (Rect{0, 0, 200, 150}));
    EXPECT_EQ(Counter(), "(2/2)");
}

TEST_F(Page2imgTest, AnAnimatedPictureLoopsInThePreview) {
    CPage2img& p = Show({animation});
    ASSERT_TRUE(p.IsPreviewAnimated());
    EXPECT_EQ(p.PictureRect(), (Rect{0, 0, 200, 150}));
    AnimatedPictureWidget* widget = p.AnimatedPreview();
    EXPECT_TRUE(widget->isVisible());
    ASSERT_NE(widget->Picture(), nullptr);
    EXPECT_TRUE(widget->Picture()->Loop);
    // Red and blue take turns: the preview shows one, then the other, then the
    // first again, and so on.
    int turns = 0;
    // `last` starts at 0, which is neither colour, so the first colour seen counts as a turn. Five
    // turns mean at least four changes of colour, so the animation must have looped back to its
    // first frame.
    QRgb last = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QRgb pixel = Opaque(widget->grab().toImage().pixel(100, 75));
            if ((pixel == qRgb(255, 0, 0) || pixel == qRgb(0, 0, 255)) && pixel != last) {
                ++turns;
                last = pixel;
            }
            return turns >= 5;
        },
        kHangLimitMs))
        << turns << " turns";

    // Another picture stops it.
    Drop({small});
    EXPECT_FALSE(p.IsPreviewAnimated());
    EXPECT_FALSE(widget->isVisible());
    EXPECT_EQ(widget->Picture(), nullptr);
}

TEST_F(Page2imgTest, AMissingFileIsReportedAndTheUnreadableLinesGoTogether) {
    struct Case {
        BoxAnswer answer;
        std::vector<std::string> left;
        std::string previewed;
        bool shown;
    };
    // The cases name files by key because their paths are built only inside the loop body. The
    // first answer confirms the missing-file notice, and the second answers the question about the
    // other unreadable line.
    for (const Case& c : {
             Case{BoxAnswer::Yes, {"jpeg", "small"}, "small", true},
             Case{BoxAnswer::No, {"jpeg", "gone2", "small"}, "gone2", false},
         }) {
        // TempDir::File gives a path in the folder without creating the file, so both of these
        // files are missing.
        const std::string gone1 = dir.File("gone1.jpg");
        const std::string gone2 = dir.File("gone2.jpg");
        const std::map<std::string, std::string> names = {
            {"jpeg", jpeg}, {"small", small}, {"gone2", gone2}};
        CPage2img& p = Show({jpeg, gone1, gone2, small});
        dialogs.Answer(NoticeResult{true, false}).Answer(c.answer);
        Click(1);
        ASSERT_EQ(dialogs.Notices().size(), 1u);
        EXPECT_EQ(dialogs.Notices()[0].title, "Wrong or missing file name");
        EXPECT_EQ(dialogs.Notices()[0].text,
                  "Selected file doesn't exist.\nPlease remove it from list, or it will be "
                  "ignored in screen saver creation.");
        // One question for the other unreadable line.
        ASSERT_EQ(dialogs.Boxes().size(), 1u);
        EXPECT_NE(dialogs.Boxes()[0].text.find("1 more files"), std::string::npos);
        EXPECT_NE(dialogs.Boxes()[0].text.find(gone2), std::string::npos);
        std::vector<std::string> left;
        for (const std::string& name : c.left)
            left.push_back(names.at(name));
        EXPECT_EQ(Lines(*p.List()), left);
        EXPECT_EQ(p.List()->currentRow(), 1);
        EXPECT_EQ(p.PreviewPath(), names.at(c.previewed));
        EXPECT_EQ(p.IsPreviewShown(), c.shown);
        EXPECT_EQ(Counter(), "(2/" + std::to_string(left.size()) + ")");
        EXPECT_TRUE(p.m_bListChanged);
        // Each case shows a fresh page on the same fixture, so the end-of-test checks run here by
        // hand, and the dialog script is reset for the next case.
        TearDown();
        dialogs = ScriptedDialogService();
    }
}

// A FIFO in the list is a file that cannot be read: told as one when it comes up,
// at once, and taken out on OK like any other.
TEST_F(Page2imgTest, AFifoInTheListIsReportedAsUnreadable) {
    const std::string fifo = dir.File("pipe.jpg");
    // A FIFO has no writer here, so a plain blocking open or read of it would wait. The test
    // expects the page to report it straight away instead.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CPage2img& p = Show({jpeg, fifo});
    dialogs.Answer(NoticeResult{true, false});
    Click(1);
    ASSERT_EQ(dialogs.Notices().size(), 1u);
    EXPECT_EQ(dialogs.Notices()[0].title, "Wrong or missing file name");
    EXPECT_EQ(Lines(*p.List()), (std::vector<std::string>{jpeg}));
    EXPECT_EQ(p.PreviewPath(), jpeg);
    EXPECT_TRUE(p.IsPreviewShown());
}

TEST_F(Page2imgTest, KeptMissingFilesAreAskedAboutAgainOnTheirTurn) {
    const std::string gone1 = dir.File("gone1.jpg");
    const std::string gone2 = dir.File("gone2.jpg");
    const std::string gone3 = dir.File("gone3.jpg");
    CPage2img& p = Show({jpeg, gone1, gone2, gone3});
    // Ticked: no more notices. The other two stay, and the caret line that is one of
    // them is not reported twice in one go.
    dialogs.Answer(NoticeResult{true, true}).Answer(BoxAnswer::No);
    Click(1);
    EXPECT_EQ(Lines(*p.List()), (std::vector<std::string>{jpeg, gone2, gone3}));
    EXPECT_EQ(p.m_bSkipNotice, 1);
    EXPECT_EQ(p.PreviewPath(), gone2);
    EXPECT_FALSE(p.IsPreviewShown());
    EXPECT_EQ(Counter(), "(2/3)");

    Click(0);
    EXPECT_TRUE(p.IsPreviewShown());
    // Going back to gone2 raises no notice, since it was ticked. The question now lists gone3, and
    // Yes removes both, so only jpeg is left for the preview.
    dialogs.Answer(BoxAnswer::Yes);
    Click(1);
    EXPECT_EQ(dialogs.Notices().size(), 1u);
    ASSERT_EQ(dialogs.Boxes().size(), 2u);
    EXPECT_NE(dialogs.Boxes()[1].text.find(gone3), std::string::npos);
    EXPECT_EQ(Lines(*p.List()), (std::vector<std::string>{jpeg}));
    EXPECT_EQ(p.PreviewPath(), jpeg);
    EXPECT_TRUE(p.IsPreviewShown());
}

TEST_F(Page2imgTest, TheBackgroundDialogTakesItsValuesOnlyOnOk) {
    CPage2img& p = Show();
    {
        // Each answerer is given the modal widget as it opens and exists only within its own
        // braces, so it handles exactly one OnBackground call.
        ModalAnswerer cancel([](QWidget* modal) {
            auto* dlg = qobject_cast<CPictureBackgroundDlg*>(modal);
            ASSERT_NE(dlg, nullptr);
            EXPECT_TRUE(dlg->ColorRadio()->isChecked());  // PictureBgUseImage 0
            QTest::mouseClick(dlg->ImageRadio(), Qt::LeftButton);
            dlg->reject();
        });
        p.OnBackground();
    }
    // After Cancel, both the page's background and its modified flag are left as they were.
    EXPECT_EQ(p.m_Background.UseImage, 0);
    EXPECT_EQ(p.m_bModified, 0);

    // The scripted chooser answer is used by the dialog's Select Image button. The chooser is
    // expected to open in the remembered picture folder that Show set.
    dialogs.AcceptFile(small);
    {
        ModalAnswerer ok([](QWidget* modal) {
            auto* dlg = qobject_cast<CPictureBackgroundDlg*>(modal);
            ASSERT_NE(dlg, nullptr);
            QTest::mouseClick(dlg->ImageRadio(), Qt::LeftButton);
            QTest::mouseClick(dlg->SelectImageButton(), Qt::LeftButton);
            dlg->accept();
        });
        p.OnBackground();
    }
    EXPECT_EQ(p.m_Background.UseImage, 1);
    EXPECT_EQ(p.m_Background.ImagePath, small);
    EXPECT_EQ(p.m_bModified, 1);
    EXPECT_EQ(dialogs.Asked()[0].files.initialFolder, dir.path());
    p.SaveToProject(false);
    EXPECT_EQ(host.Document().Settings.PictureBgUseImage, 1);
    EXPECT_EQ(host.Document().Strings[PictureBgImagePath], small);
}

TEST_F(Page2imgTest, FilesSentBeforeThePageWasShownAreKept) {
    // The page is never shown. GetListCount returns -1 until the list control exists, yet files
    // handed over before then are still added and saved.
    page = std::make_unique<CPage2img>(host);
    page->LoadFromDocument(host.Document());
    EXPECT_EQ(page->GetListCount(), -1);
    page->PendingFiles() = {jpeg};
    page->OnAddDroppedFiles();
    EXPECT_EQ(page->GetListCount(), 1);
    EXPECT_TRUE(page->PendingFiles().empty());
    page->UpdateData(true);
    page->SaveToProject(false);
    EXPECT_EQ(host.Document().PictureFiles, (std::vector<std::string>{jpeg}));
}

// Without a thread for the load (a process or memory limit), the preview fails at
// once, as one of an unreadable file would, instead of the editor ending.
TEST(PicturePreviewLoaderTest, WithoutAThreadThePreviewFails) {
#ifdef GLOWMERE_SANITIZED
    GTEST_SKIP() << "the sanitizers' mappings leave no room for an address-space limit";
#endif
    // The thread refusal changes the whole process, so it runs in a death-test child. The child
    // ends through _exit with code 0 only if the refusal took, the callback had already run
    // exactly once with Start's ticket, and the preview reported no picture loaded.
    EXPECT_EXIT(
        {
            int told = 0;
            bool loaded = true;
            uint64_t toldTicket = 0;
            PicturePreviewLoader loader(
                [&](uint64_t ticket, std::shared_ptr<PicturePreview> preview) {
                    ++told;
                    toldTicket = ticket;
                    loaded = preview->loaded;
                });
            const bool refused = testing::RefuseNewThreads();
            const uint64_t ticket = loader.Start("picture.jpg", 200, 150);
            ::_exit(refused && told == 1 && toldTicket == ticket && !loaded ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace glowmere
