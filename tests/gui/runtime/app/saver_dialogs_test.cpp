// The installation and information dialogs on the offscreen platform: their texts,
// tool tips and enabled states, the choices handed back, and the boxes they ask
// through the message-box service.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "runtime/app/install_dlg.h"
#include "runtime/app/program_globals.h"
#include "runtime/app/saver_about_dlg.h"
#include "tests/support/qt_app.h"
#include "tests/support/recording_boxes.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_home.h"

namespace glowmere {
namespace {

using testing::EnsureQApplication;
using testing::FileExists;
using testing::RecordingBoxes;

// Only the three texts are set; the rest keep their defaults. The cancel case shows these are
// Action 0 and SetAsDefault 1.
InstallDlgFields ShownFields() {
    InstallDlgFields fields;
    // Markup in the title checks that the label shows it literally rather than rendering it.
    fields.TitleText = "Holiday <b>Show</b>";
    fields.AuthorText = "Unknown author";
    fields.DescriptionText = "Screen Saver Descriptions";
    return fields;
}

TEST(InstallDlg, ShowsTheShowWithInstallPreselectedAndItsTexts) {
    // Widgets need an application object before they are made.
    EnsureQApplication();
    InstallDlgFields fields = ShownFields();
    RecordingBoxes boxes;
    CInstallDlg dlg(fields, boxes);
    EXPECT_EQ(dlg.windowTitle(), "Screen Saver Installation");
    // The show's texts appear as they are, markup included.
    EXPECT_EQ(dlg.TitleLabel()->text(), "Holiday <b>Show</b>");
    EXPECT_EQ(dlg.TitleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(dlg.AuthorLabel()->text(), "Unknown author");
    EXPECT_EQ(dlg.DescriptionLabel()->text(), "Screen Saver Descriptions");
    EXPECT_FALSE(dlg.IconLabel()->pixmap().isNull());

    // Install is checked on opening even though fields.Action is still 0 until accept writes it.
    EXPECT_TRUE(dlg.InstallButton()->isChecked());
    EXPECT_FALSE(dlg.PreviewButton()->isChecked());
    EXPECT_TRUE(dlg.SetAsDefaultBox()->isChecked());
    EXPECT_FALSE(dlg.RunAfterBox()->isChecked());
    EXPECT_FALSE(dlg.ConfigureAfterBox()->isChecked());

    // Each control's label, with its & mnemonic marker, and its tool tip, checked pairwise below.
    const struct {
        QAbstractButton* control;
        const char* label;
        const char* tip;
    } controls[] = {
        {dlg.PreviewButton(), "&Preview Screen Saver", "Start Screen Saver with no installation"},
        {dlg.InstallButton(), "&lnstall Screen Saver",
         "Install Screen Saver for the desktop\nSee the desktop's Screen Saver settings\nfor "
         "configuration and selection"},
        {dlg.FlashButton(), " Install Flash Player ",
         "Flash Player not found.\nPlease install Macromedia Flash Player."},
        {dlg.SetAsDefaultBox(), "&Set as default screen saver",
         "Set this Screen Saver as\nthe desktop's default Screen Saver"},
        {dlg.RunAfterBox(), "&Run screen saver ", "Start Screen Saver after installation"},
        {dlg.ConfigureAfterBox(), "&Configure", "Launch Settings Dialog of Screen Saver"},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(c.control->text(), c.label);
        EXPECT_EQ(c.control->toolTip(), c.tip) << c.label;
    }
    EXPECT_EQ(dlg.OptionsGroup()->title(), "Choose Installation options");
}

TEST(InstallDlg, PreviewDisablesTheOptionsAndOkHandsBackTheChoices) {
    EnsureQApplication();
    InstallDlgFields fields = ShownFields();
    RecordingBoxes boxes;
    CInstallDlg dlg(fields, boxes);
    dlg.show();
    QWidget* options[] = {dlg.OptionsGroup(), dlg.SetAsDefaultBox(), dlg.RunAfterBox(),
                          dlg.ConfigureAfterBox()};
    // Preview disables the options group and each of its boxes, and Install enables them again.
    dlg.PreviewButton()->click();
    for (QWidget* w : options) {
        EXPECT_FALSE(w->isEnabled());
    }
    dlg.InstallButton()->click();
    for (QWidget* w : options) {
        EXPECT_TRUE(w->isEnabled());
    }

    dlg.SetAsDefaultBox()->setChecked(false);
    dlg.RunAfterBox()->setChecked(true);
    dlg.ConfigureAfterBox()->setChecked(true);
    // accept writes the controls back as numbers: Action 1 for install and 0 or 1 for each box.
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(fields.Action, 1);
    EXPECT_EQ(fields.SetAsDefault, 0);
    EXPECT_EQ(fields.RunAfter, 1);
    EXPECT_EQ(fields.ConfigureAfter, 1);

    InstallDlgFields previewed = ShownFields();
    CInstallDlg second(previewed, boxes);
    second.PreviewButton()->click();
    // The second dialog is never shown, yet accept still writes Action 0 for preview.
    second.accept();
    EXPECT_EQ(previewed.Action, 0);
    // Cancel hands nothing back.
    InstallDlgFields cancelled = ShownFields();
    CInstallDlg third(cancelled, boxes);
    third.PreviewButton()->click();
    // Reject writes nothing back: Action and SetAsDefault keep their defaults even though Preview
    // was clicked.
    third.reject();
    EXPECT_EQ(cancelled.Action, 0);
    EXPECT_EQ(cancelled.SetAsDefault, 1);
}

TEST(InstallDlg, TheFlashButtonShowsForFlashShowsAndSaysThereIsNoInstaller) {
    EnsureQApplication();
    RecordingBoxes boxes;
    InstallDlgFields noFlash = ShownFields();
    CInstallDlg plain(noFlash, boxes);
    plain.show();
    // With ShowFlashButton unset the button stays hidden.
    EXPECT_FALSE(plain.FlashButton()->isVisible());

    InstallDlgFields flash = ShownFields();
    flash.ShowFlashButton = 1;
    CInstallDlg dlg(flash, boxes);
    dlg.show();
    ASSERT_TRUE(dlg.FlashButton()->isVisible());
    QTest::mouseClick(dlg.FlashButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Flash Player");
    // rfind from position 0 checks only that the text begins with this sentence.
    EXPECT_EQ(boxes.shown[0].text.rfind("There is no Flash Player installer for this system.", 0),
              0u);
    EXPECT_TRUE(dlg.isVisible());  // the dialog stays open
}

// An ampersand and markup in the author, and an ampersand and quotes in the link, test plain-text
// display and escaping.
SaverAboutFields AboutFields(int canUninstall) {
    SaverAboutFields fields;
    fields.Caption = "Screen Saver";
    fields.AuthorText = "Ann & <i>Bob</i>";
    fields.DescriptionText = "Sun and sea";
    fields.LinkAddress = "https://example.org/a?b=1&c=\"2\"";
    fields.CanUninstall = canUninstall;
    return fields;
}

TEST(SaverAboutDlg, ShowsTheShowTheLinkAndUninstallOnlyWhenItCan) {
    EnsureQApplication();
    RecordingBoxes boxes;
    for (const int can : {0, 1}) {
        // The first boxes take the uninstall question and the second the notice afterwards, as the
        // uninstall test below shows.
        CSaverAboutDlg dlg(AboutFields(can), boxes, &boxes);
        EXPECT_EQ(dlg.windowTitle(), "Screen Saver");
        EXPECT_EQ(dlg.AuthorLabel()->text(), "Ann & <i>Bob</i>");
        EXPECT_EQ(dlg.AuthorLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(dlg.DescriptionLabel()->text(), "Sun and sea");
        // The link label is an anchor with the address escaped: & becomes &amp; and " becomes
        // &quot;. Its text is fixed.
        EXPECT_EQ(dlg.LinkLabel()->text(),
                  "<a href=\"https://example.org/a?b=1&amp;c=&quot;2&quot;\">Glowmere</a>");
        EXPECT_EQ(dlg.UninstallButton()->text(), "&Uninstall Screen Saver");
        EXPECT_EQ(dlg.UninstallButton()->toolTip(), "Remove screen saver from your computer");
        // Enabled only when CanUninstall is exactly 1.
        EXPECT_EQ(dlg.UninstallButton()->isEnabled(), can == 1);
    }
    SaverAboutFields named = AboutFields(0);
    named.Caption = "Summer";
    EXPECT_EQ(CSaverAboutDlg(named, boxes, &boxes).windowTitle(), "Summer");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(SaverAboutDlg, CtrlClickOnTheIconTellsTheVersion) {
    EnsureQApplication();
    RecordingBoxes boxes;
    CSaverAboutDlg dlg(AboutFields(0), boxes, &boxes);
    dlg.show();
    // A plain click shows nothing; only a Ctrl-click asks for the version box.
    QTest::mouseClick(dlg.IconLabel(), Qt::LeftButton);
    EXPECT_TRUE(boxes.shown.empty());
    QTest::mouseClick(dlg.IconLabel(), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Created with Glowmere");
    EXPECT_EQ(boxes.shown[0].text, "Version 1.0.0 (build 29)");
    EXPECT_EQ(boxes.shown[0].buttons, MbOk);
}

using SaverAboutUninstall = TempHome;

TEST_F(SaverAboutUninstall, UninstallThenCancelStillClosesTheDialog) {
    EnsureQApplication();
    testing::SaverBuilder builder;
    builder.AddBlob("a.jpg", "picture");
    const std::string saver = home + "/Holiday.scr";
    ASSERT_EQ(builder.Write(saver), ArcOk);
    // The dialog reads the globals: the path to remove, and the title its question names, which
    // becomes "Uninstall Holiday Screen Saver".
    TheProgram.Reset();
    TheProgram.OwnPath = saver;
    TheProgram.SaverTitle = "Holiday";
    RecordingBoxes boxes;
    RecordingBoxes own;
    // The confirmation is answered Cancel.
    boxes.answer = IdCancel;
    CSaverAboutDlg dlg(AboutFields(1), boxes, &own);
    dlg.show();
    QTest::mouseClick(dlg.UninstallButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Uninstall Holiday Screen Saver");
    // Cancelled: no notice goes to the owner's boxes and the file remains, but the dialog closes
    // all the same.
    EXPECT_TRUE(own.shown.empty());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(FileExists(saver));
}

}  // namespace
}  // namespace glowmere
