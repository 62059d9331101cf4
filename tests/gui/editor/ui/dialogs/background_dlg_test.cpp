// The background dialogs offscreen: the direction list and the angle, swapping and
// choosing colours, which controls the gradient and the randomize boxes enable, the
// preview's pixels, OK's check of the angle, and the picture and movie choosers in
// each of their types.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "editor/ui/dialogs/background_dlg.h"
#include "editor/ui/dialogs/movie_background_dlg.h"
#include "editor/ui/dialogs/picture_background_dlg.h"
#include "tests/gui/editor/ui/editor_fixture.h"

namespace glowmere {
namespace {

using testing::ModalAnswerer;

// Both colours differ from the start colour RGB(0, 200, 0) and the end colour RGB(200, 0, 0) that
// InitialColors gives, so a change made by the dialog is always visible.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

QRgb ToRgb(COLORREF c) {
    // qRgb makes the alpha 255, which matches PreviewPixel's forced alpha, so grabbed pixels
    // compare equal with ==.
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A pixel of the preview's picture (inside its frame); x and y from 0 to 1.
QRgb PreviewPixel(const CBackgroundDlg& dlg, double x, double y) {
    // contentsRect leaves out the frame's border, so the samples land on the painted picture and
    // not on its edge.
    auto* frame = qobject_cast<QFrame*>(dlg.Preview());
    const QRect inside = frame->contentsRect();
    const QImage image = frame->grab().toImage();
    // The fraction is scaled by width minus one, so x = 1 hits the last column and not the one
    // past it. For example, with a left of 1 and a width of 200, x = 1 gives 1 + 199 = 200 and x =
    // 0.5 gives 1 + 99 = 100.
    const int px = inside.left() + static_cast<int>(x * (inside.width() - 1));
    const int py = inside.top() + static_cast<int>(y * (inside.height() - 1));
    // Alpha is forced to opaque so that the comparison depends only on red, green and blue.
    return image.pixel(px, py) | 0xFF000000u;
}

class BackgroundDlgTest : public ::testing::Test {
  protected:
    // This runs before each test, so every widget is built after the editor application exists.
    void SetUp() override { testing::EditorApplication(); }
    void TearDown() override {
        // gtest evaluates the streamed message only on failure, so front() is reached only when
        // Problems() is not empty.
        EXPECT_TRUE(dialogs.Problems().empty()) << dialogs.Problems().front();
        // Every scripted answer a test queues must be used, so queuing one too many also fails the
        // test.
        EXPECT_EQ(dialogs.AnswersLeft(), 0u);
    }
    // The dialog on screen with `colors`, as its caller would show it.
    std::unique_ptr<CBackgroundDlg> Open(const MediaBackground& colors) {
        auto dlg = std::make_unique<CBackgroundDlg>(dialogs);
        // m_Colors is set before show(), because each test reads the controls right after Open and
        // expects them to show `colors`.
        dlg->m_Colors = colors;
        dlg->show();
        return dlg;
    }
    ScriptedDialogService dialogs;
};

TEST_F(BackgroundDlgTest, TheAngleChoosesItsDirection) {
    struct Case {
        int angle;
        int item;
        const char* text;
    };
    // Each multiple of 45 below 360 has its own item, except 225, which is not checked here. Any
    // other value, including 360 and 44, selects "Use angle", and the edit still shows the number.
    const Case cases[] = {
        {0, 0, "Left to Right"},  {45, 1, "Top Right"},      {90, 2, "Bottom to Top"},
        {135, 3, "Top Left"},     {180, 4, "Right to Left"}, {270, 6, "Top to Bottom"},
        {315, 7, "Bottom Right"}, {100, 8, "Use angle"},     {360, 8, "Use angle"},
        {44, 8, "Use angle"},
    };
    for (const Case& c : cases) {
        MediaBackground colors = CBackgroundDlg::InitialColors();
        colors.Gradient = 1;
        colors.Angle = c.angle;
        auto dlg = Open(colors);
        EXPECT_EQ(dlg->DirectionCombo()->currentIndex(), c.item) << c.angle;
        EXPECT_EQ(dlg->DirectionCombo()->currentText().toStdString(), c.text) << c.angle;
        EXPECT_EQ(dlg->AngleSpin()->text().toInt(), c.angle);
    }
}

TEST_F(BackgroundDlgTest, TheDirectionListSetsTheAngle) {
    MediaBackground colors = CBackgroundDlg::InitialColors();
    colors.Gradient = 1;
    colors.Angle = 90;
    auto dlg = Open(colors);
    // Item 6, "Top to Bottom", writes 270 into both the model and the spin box.
    dlg->OnDirectionChanged(6);
    EXPECT_EQ(dlg->m_Colors.Angle, 270);
    EXPECT_EQ(dlg->AngleSpin()->value(), 270);
    // "Use angle" takes the number the edit shows, 0 when it shows none.
    dlg->AngleSpin()->setValue(123);
    dlg->OnDirectionChanged(kUseAngleItem);
    EXPECT_EQ(dlg->m_Colors.Angle, 123);
    // An empty edit makes "Use angle" store 0 instead of keeping the previous 123.
    dlg->AngleSpin()->clear();
    dlg->OnDirectionChanged(kUseAngleItem);
    EXPECT_EQ(dlg->m_Colors.Angle, 0);

    struct Case {
        std::string text;
        int number;
    };
    // LeadingNumber skips leading blanks, takes an optional sign, stops at the first non-digit and
    // gives 0 when no digit comes first.
    const Case cases[] = {{"", 0},
                          {"abc", 0},
                          {"  42 degrees", 42},
                          {"-5", -5},
                          {"+7", 7},
                          {"12a34", 12},
                          // Only the first 19 characters count.
                          {std::string(18, ' ') + "9", 9},
                          {std::string(19, ' ') + "9", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(LeadingNumber(c.text), c.number) << "'" << c.text << "'";
}

TEST_F(BackgroundDlgTest, ThePreviewShowsTheGradientOrTheStartColour) {
    MediaBackground colors = CBackgroundDlg::InitialColors();
    colors.StartColor = kRed;
    colors.EndColor = kBlue;
    colors.Angle = 0;
    colors.Gradient = 1;
    colors.RandomStartColor = 1;  // the randomize flags change nothing in the preview
    auto dlg = Open(colors);
    // At angle 0 the leftmost column is exactly the start colour. The right edge is only checked
    // to within a few steps, because the last column need not reach the end colour exactly.
    EXPECT_EQ(PreviewPixel(*dlg, 0, 0.5), ToRgb(kRed));
    const QRgb right = PreviewPixel(*dlg, 1, 0.5);
    EXPECT_LT(qRed(right), 8);
    EXPECT_GT(qBlue(right), 247);

    // 90 degrees runs from the bottom to the top.
    dlg->OnDirectionChanged(2);
    // The bottom is checked with a tolerance, and the top must be exactly the end colour.
    const QRgb bottom = PreviewPixel(*dlg, 0.5, 1);
    EXPECT_GT(qRed(bottom), 245);
    EXPECT_LT(qBlue(bottom), 10);
    EXPECT_EQ(PreviewPixel(*dlg, 0.5, 0), ToRgb(kBlue));

    // Without the gradient: the start colour alone, also after a swap.
    QTest::mouseClick(dlg->GradientCheck(), Qt::LeftButton);
    EXPECT_EQ(dlg->m_Colors.Gradient, 0);
    EXPECT_EQ(PreviewPixel(*dlg, 1, 1), ToRgb(kRed));
    dlg->OnSwapColors();
    EXPECT_EQ(dlg->m_Colors.StartColor, kBlue);
    EXPECT_EQ(dlg->m_Colors.EndColor, kRed);
    EXPECT_EQ(PreviewPixel(*dlg, 0.5, 0.5), ToRgb(kBlue));
    // The start swatch repaints with the swapped colour as well. It is sampled at (10, 10), inside
    // its area.
    EXPECT_EQ(dlg->StartSwatch()->grab().toImage().pixel(10, 10) | 0xFF000000u, ToRgb(kBlue));
}

TEST_F(BackgroundDlgTest, TheGradientAndRandomizeBoxesEnableTheirControls) {
    struct Case {
        int gradient, randomStart, randomEnd, randomAngle;
        bool chooseStart, chooseEnd, randomEndBox, direction, swap;
    };
    // Case 0 has no gradient and nothing random, so only the start chooser is usable. Case 3 has
    // random colours, which disable both choosers while the random-end box and the direction stay
    // usable. Case 4 has a random angle, which disables the direction list and the angle edit but
    // not the swap.
    const Case cases[] = {
        {0, 0, 0, 0, true, false, false, false, false},
        {0, 1, 1, 1, false, false, false, false, false},
        {1, 0, 0, 0, true, true, true, true, true},
        {1, 1, 1, 0, false, false, true, true, true},
        {1, 0, 0, 1, true, true, true, false, true},
    };
    for (const Case& c : cases) {
        MediaBackground colors = CBackgroundDlg::InitialColors();
        colors.Gradient = c.gradient;
        colors.RandomStartColor = c.randomStart;
        colors.RandomEndColor = c.randomEnd;
        colors.RandomAngle = c.randomAngle;
        auto dlg = Open(colors);
        // The case's index comes from pointer arithmetic on the array and is used to label
        // failures.
        const std::string at = "case " + std::to_string(&c - cases);
        EXPECT_EQ(dlg->ChooseStartButton()->isEnabled(), c.chooseStart) << at;
        EXPECT_EQ(dlg->ChooseEndButton()->isEnabled(), c.chooseEnd) << at;
        EXPECT_EQ(dlg->RandomEndCheck()->isEnabled(), c.randomEndBox) << at;
        EXPECT_EQ(dlg->DirectionCombo()->isEnabled(), c.direction) << at;
        EXPECT_EQ(dlg->AngleSpin()->isEnabled(), c.direction) << at;
        EXPECT_EQ(dlg->SwapButton()->isEnabled(), c.swap) << at;
        EXPECT_EQ(dlg->RandomStartCheck()->isChecked(), c.randomStart != 0) << at;
    }

    // Turning the gradient on gives all its controls back, randomize boxes or not.
    MediaBackground colors = CBackgroundDlg::InitialColors();
    // The gradient is left as InitialColors gives it, and the click below is what turns it on.
    colors.RandomEndColor = 1;
    colors.RandomAngle = 1;
    auto dlg = Open(colors);
    QTest::mouseClick(dlg->GradientCheck(), Qt::LeftButton);
    EXPECT_TRUE(dlg->ChooseEndButton()->isEnabled());
    EXPECT_TRUE(dlg->DirectionCombo()->isEnabled());
    // The randomize boxes themselves switch their buttons.
    QTest::mouseClick(dlg->RandomEndCheck(), Qt::LeftButton);  // ticked -> clear
    EXPECT_EQ(dlg->m_Colors.RandomEndColor, 0);
    // Ticking again disables the end chooser.
    QTest::mouseClick(dlg->RandomEndCheck(), Qt::LeftButton);
    EXPECT_FALSE(dlg->ChooseEndButton()->isEnabled());
    QTest::mouseClick(dlg->RandomStartCheck(), Qt::LeftButton);
    EXPECT_FALSE(dlg->ChooseStartButton()->isEnabled());
    QTest::mouseClick(dlg->RandomAngleCheck(), Qt::LeftButton);  // ticked -> clear
    EXPECT_TRUE(dlg->AngleSpin()->isEnabled());
}

TEST_F(BackgroundDlgTest, ColoursComeFromTheChooserAndStayOnCancel) {
    auto dlg = Open(CBackgroundDlg::InitialColors());
    // Three answers are queued in order: blue, a cancel (nullopt) and red. They are used by the
    // three chooser calls below.
    dialogs.AnswerColor(kBlue).AnswerColor(std::nullopt).AnswerColor(kRed);
    QTest::mouseClick(dlg->ChooseStartButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    // The chooser opens on the current start colour, here the initial green.
    EXPECT_EQ(dialogs.Asked()[0].color.initial, RGB(0, 200, 0));
    EXPECT_EQ(dlg->m_Colors.StartColor, kBlue);
    EXPECT_EQ(PreviewPixel(*dlg, 0.5, 0.5), ToRgb(kBlue));
    dlg->OnChooseEndColor();  // cancelled
    // The cancelled second request leaves the initial end colour in place.
    EXPECT_EQ(dlg->m_Colors.EndColor, RGB(200, 0, 0));
    dlg->OnChooseEndColor();
    // The third request opens on that unchanged end colour.
    EXPECT_EQ(dialogs.Asked()[2].color.initial, RGB(200, 0, 0));
    EXPECT_EQ(dlg->m_Colors.EndColor, kRed);
}

TEST_F(BackgroundDlgTest, OkTakesTheBoxesAndRefusesAnAngleThatIsNoNumber) {
    MediaBackground colors = CBackgroundDlg::InitialColors();
    colors.Angle = 30;
    colors.Gradient = 1;
    auto dlg = Open(colors);
    // An empty edit is not a number. accept() must show the box and keep the dialog open with the
    // old angle of 30.
    dlg->AngleSpin()->clear();
    dlg->accept();
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].text, "Please enter an integer between 0 and 360.");
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->m_Colors.Angle, 30);

    // Enter in the angle edit does not press OK.
    dlg->AngleSpin()->setValue(200);
    // The window is activated and the edit focused so that the Return key reaches the spin box, as
    // it would for a user.
    dlg->activateWindow();
    dlg->AngleSpin()->setFocus();
    QTest::keyClick(dlg->AngleSpin(), Qt::Key_Return);
    EXPECT_TRUE(dlg->isVisible());

    // This ticks the random-angle box (it was 0). OK then stores both the flag and the 200 typed
    // earlier.
    QTest::mouseClick(dlg->RandomAngleCheck(), Qt::LeftButton);
    dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->m_Colors.Angle, 200);
    EXPECT_EQ(dlg->m_Colors.RandomAngle, 1);
    EXPECT_EQ(dlg->m_Colors.Gradient, 1);
}

TEST_F(BackgroundDlgTest, AnAngleFromOutsideTheRangeIsRefusedNotClamped) {
    struct Case {
        int angle;
        int gradient;
        int randomAngle;
        bool refused;
    };
    const Case cases[] = {
        {-30, 1, 0, true},
        {400, 1, 0, true},
        // Out of the user's reach, the angle stays as it came.
        {400, 0, 0, false},
        {-30, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        MediaBackground colors = CBackgroundDlg::InitialColors();
        colors.Angle = c.angle;
        colors.Gradient = c.gradient;
        colors.RandomAngle = c.randomAngle;
        auto dlg = Open(colors);
        // The edit shows the out-of-range value as it came, and the list shows "Use angle".
        EXPECT_EQ(dlg->AngleSpin()->text().toInt(), c.angle);
        EXPECT_EQ(dlg->DirectionCombo()->currentIndex(), kUseAngleItem);
        // The count is taken before accept() because the fixture's service keeps boxes from
        // earlier loop passes.
        const size_t boxes = dialogs.Boxes().size();
        dlg->accept();
        if (!c.refused) {
            EXPECT_EQ(dlg->result(), QDialog::Accepted);
            EXPECT_EQ(dlg->m_Colors.Angle, c.angle);
            continue;
        }
        ASSERT_EQ(dialogs.Boxes().size(), boxes + 1);
        EXPECT_EQ(dialogs.Boxes().back().text, "Please enter an integer between 0 and 360.");
        EXPECT_TRUE(dlg->isVisible());
        // The arrows come back into the range; a good angle is taken.
        dlg->AngleSpin()->stepBy(1);
        // One step up moves -30 to 1 and 400 to 360, back inside 0..360.
        EXPECT_EQ(dlg->AngleSpin()->value(), c.angle < 0 ? 1 : 360);
        dlg->AngleSpin()->setValue(90);
        dlg->accept();
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        EXPECT_EQ(dlg->m_Colors.Angle, 90);
    }
}

TEST_F(BackgroundDlgTest, EditingColoursChangesNothingOnCancel) {
    MediaBackground colors = CBackgroundDlg::InitialColors();
    colors.StartColor = kRed;
    colors.Angle = 135;
    colors.Gradient = 1;
    {
        // The answerer works on the modal dialog opened by EditBackgroundColors: it swaps, then
        // cancels.
        ModalAnswerer cancel([](QWidget* modal) {
            auto* dlg = qobject_cast<CBackgroundDlg*>(modal);
            ASSERT_NE(dlg, nullptr);
            // 135 shows as "Top Left", so the caller's colours are in the dialog before it is
            // shown.
            EXPECT_EQ(dlg->DirectionCombo()->currentText(), "Top Left");
            dlg->OnSwapColors();
            dlg->reject();
        });
        EXPECT_FALSE(EditBackgroundColors(dialogs, nullptr, colors));
    }
    // Cancel returns false and leaves the caller's struct unswapped.
    EXPECT_EQ(colors.StartColor, kRed);
    {
        ModalAnswerer ok([](QWidget* modal) {
            auto* dlg = qobject_cast<CBackgroundDlg*>(modal);
            ASSERT_NE(dlg, nullptr);
            dlg->OnSwapColors();
            dlg->accept();
        });
        EXPECT_TRUE(EditBackgroundColors(dialogs, nullptr, colors));
    }
    // After OK the swap reaches the caller: the end colour becomes kRed and the start takes the
    // initial end colour RGB(200, 0, 0). The angle is kept.
    EXPECT_EQ(colors.EndColor, kRed);
    EXPECT_EQ(colors.StartColor, RGB(200, 0, 0));
    EXPECT_EQ(colors.Angle, 135);
}

TEST_F(BackgroundDlgTest, ThePictureChooserShowsTheButtonOfItsType) {
    for (int type : {CPictureBackgroundDlg::kImage, CPictureBackgroundDlg::kColor}) {
        CPictureBackgroundDlg dlg(dialogs);
        // The type is set before show(), and showing picks the radio button, the group title and
        // the visible button from it.
        dlg.m_nType = type;
        dlg.show();
        const bool color = type == CPictureBackgroundDlg::kColor;
        EXPECT_EQ(dlg.ColorRadio()->isChecked(), color);
        EXPECT_EQ(dlg.SettingsGroup()->title().toStdString(),
                  color ? "&Background color" : "&Background image");
        EXPECT_EQ(dlg.SelectColorButton()->isVisible(), color);
        EXPECT_EQ(dlg.SelectImageButton()->isVisible(), !color);
        EXPECT_TRUE(dlg.SettingsGroup()->isEnabled());
    }
    // A type the dialog does not know shows no button.
    CPictureBackgroundDlg odd(dialogs);
    // 5 is neither kImage nor kColor, so both buttons are hidden and the group is disabled.
    odd.m_nType = 5;
    odd.show();
    EXPECT_FALSE(odd.SelectColorButton()->isVisible());
    EXPECT_FALSE(odd.SelectImageButton()->isVisible());
    EXPECT_FALSE(odd.SettingsGroup()->isEnabled());

    // Clicking a type switches the buttons.
    CPictureBackgroundDlg dlg(dialogs);
    dlg.show();
    // Clicking the radio button updates m_nType at once, without OK.
    QTest::mouseClick(dlg.ColorRadio(), Qt::LeftButton);
    EXPECT_EQ(dlg.m_nType, CPictureBackgroundDlg::kColor);
    EXPECT_TRUE(dlg.SelectColorButton()->isVisible());
}

TEST_F(BackgroundDlgTest, TheChoosersTakeAnImageAndColours) {
    CPictureBackgroundDlg dlg(dialogs);
    dlg.m_Background.ImagePath = "/old/bg.png";
    dlg.m_strFolder = "/pictures";
    dlg.show();
    // The first file request is cancelled and the second returns the new path.
    dialogs.CancelFiles().AcceptFile("/new/bg.jpg");
    dlg.OnSelectImage();
    EXPECT_EQ(dlg.m_Background.ImagePath, "/old/bg.png");
    dlg.OnSelectImage();
    EXPECT_EQ(dlg.m_Background.ImagePath, "/new/bg.jpg");
    // Asked()[0] is the cancelled request. It still records the old path as the initial name and
    // the folder from m_strFolder.
    const FileDialogRequest& request = dialogs.Asked()[0].files;
    EXPECT_EQ(request.title, "Select background image");
    EXPECT_EQ(request.initialName, "/old/bg.png");
    EXPECT_EQ(request.initialFolder, "/pictures");
    EXPECT_FALSE(request.multiSelect);
    EXPECT_TRUE(request.fileMustExist);
    ASSERT_FALSE(request.filters.empty());
    // rfind with position 0 checks that the first filter's patterns start with this list.
    EXPECT_EQ(
        request.filters[0].patterns.rfind("*.jpg; *.jpeg; *.png; *.bmp; *.gif; *.tga; *.tif;", 0),
        0u);

    CMovieBackgroundDlg movies(dialogs);
    movies.m_nType = CMovieBackgroundDlg::kColor;
    movies.m_Background.Angle = 90;
    movies.m_Background.ImagePath = "/pictures/back.jpg";
    movies.show();
    // The colour button opens the background dialog modally, showing the movie's angle of 90 as
    // "Bottom to Top". Item 4 sets 180, and OK writes it back.
    ModalAnswerer ok([](QWidget* modal) {
        auto* colors = qobject_cast<CBackgroundDlg*>(modal);
        ASSERT_NE(colors, nullptr);
        EXPECT_EQ(colors->DirectionCombo()->currentText(), "Bottom to Top");
        colors->OnDirectionChanged(4);
        colors->accept();
    });
    QTest::mouseClick(movies.SelectColorButton(), Qt::LeftButton);
    // Handled() confirms that a modal dialog really appeared and was answered.
    EXPECT_TRUE(ok.Handled());
    EXPECT_EQ(movies.m_Background.Angle, 180);
    // The colours leave the image as it was.
    EXPECT_EQ(movies.m_Background.ImagePath, "/pictures/back.jpg");
}

TEST_F(BackgroundDlgTest, TheMovieChooserInEachType) {
    struct Case {
        int type;
        bool image, color, check, enabled;
        const char* title;
    };
    const Case cases[] = {
        {CMovieBackgroundDlg::kImage, true, false, true, true, "&Background image"},
        {CMovieBackgroundDlg::kColor, false, true, false, true, "&Background color"},
        {CMovieBackgroundDlg::kSameAsPictures, false, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        CMovieBackgroundDlg dlg(dialogs);
        dlg.m_nType = c.type;
        // The flag is set in every case, so the check box must show as ticked even where it is
        // hidden.
        dlg.m_bUsePictureImage = 1;
        dlg.show();
        EXPECT_TRUE(dlg.TypeRadio(c.type)->isChecked());
        EXPECT_EQ(dlg.SelectImageButton()->isVisible(), c.image) << c.type;
        EXPECT_EQ(dlg.SelectColorButton()->isVisible(), c.color) << c.type;
        EXPECT_EQ(dlg.PictureImageCheck()->isVisible(), c.check) << c.type;
        EXPECT_EQ(dlg.SettingsGroup()->isEnabled(), c.enabled) << c.type;
        // The same-as-pictures type disables the group and leaves its title unchecked.
        if (c.title != nullptr) {
            EXPECT_EQ(dlg.SettingsGroup()->title().toStdString(), c.title);
        }
        EXPECT_TRUE(dlg.PictureImageCheck()->isChecked());
    }

    // Choosing "Use same settings as picture" stores type 2; the image type's check
    // box goes back with OK.
    CMovieBackgroundDlg dlg(dialogs);
    dlg.show();
    // The check box writes m_bUsePictureImage as soon as it is clicked.
    QTest::mouseClick(dlg.PictureImageCheck(), Qt::LeftButton);
    EXPECT_EQ(dlg.m_bUsePictureImage, 1);
    QTest::mouseClick(dlg.TypeRadio(CMovieBackgroundDlg::kSameAsPictures), Qt::LeftButton);
    EXPECT_FALSE(dlg.SettingsGroup()->isEnabled());
    // Disabling the group keeps the flag, and accept() keeps both the type and the flag.
    dlg.accept();
    EXPECT_EQ(dlg.m_nType, CMovieBackgroundDlg::kSameAsPictures);
    EXPECT_EQ(dlg.m_bUsePictureImage, 1);
}

}  // namespace
}  // namespace glowmere
