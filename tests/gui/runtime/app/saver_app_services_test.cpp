// The services start-up leans on: the message box on screen, the settings store
// behind the application key, and the text table.
// Here with start-up (runtime/app), though the store and the table live in platform/qt and
// runtime/base.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include "platform/qt/settings_store.h"
#include "runtime/app/qt_message_box_service.h"
#include "runtime/base/string_table.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::EnsureQApplication;
using testing::TempDir;

TEST(QtMessageBox, ShowsCaptionTextIconAndButtonsAndReportsTheAnswer) {
    EnsureQApplication();
    const struct {
        MessageBoxIcon icon;
        QMessageBox::Icon qicon;
        MessageBoxButtons buttons;
        QMessageBox::StandardButton press;
        int answer;
    } cases[] = {
        {MbIconError, QMessageBox::Critical, MbOk, QMessageBox::Ok, IdOk},
        {MbIconQuestion, QMessageBox::Question, MbYesNo, QMessageBox::No, IdNo},
        {MbIconQuestion, QMessageBox::Question, MbYesNo, QMessageBox::Yes, IdYes},
        {MbIconInformation, QMessageBox::Information, MbOkCancel, QMessageBox::Cancel, IdCancel},
        {MbIconWarning, QMessageBox::Warning, MbOk, QMessageBox::Ok, IdOk},
    };
    for (const auto& c : cases) {
        QString seenTitle, seenText;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        Qt::TextFormat seenFormat = Qt::AutoText;
        // The zero timer is queued before Show and fires inside the message box's own event loop.
        // The lambda reads the active modal box and clicks the case's button, so Show returns
        // without a user.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenIcon = box->icon();
            seenFormat = box->textFormat();
            // The button clicked here is the answer Show has to turn into the matching Id value.
            box->button(c.press)->click();
        });
        QtMessageBoxService service;
        EXPECT_EQ(
            service.Show("Line one\nZweite <b>Zeile</b> \xC3\xA4", "Caption", c.icon, c.buttons),
            c.answer);
        EXPECT_EQ(seenTitle, "Caption");
        EXPECT_EQ(seenText, QString::fromUtf8("Line one\nZweite <b>Zeile</b> \xC3\xA4"));
        EXPECT_EQ(seenIcon, c.qicon);
        // A path in the text may look like markup; it is shown as written.
        EXPECT_EQ(seenFormat, Qt::PlainText);
    }
}

TEST(SettingsStore, KeepsValuesBySectionInItsFile) {
    TempDir dir;
    const std::string file = dir.File("store.conf");
    {
        // The values are synced and the store is closed. A second store on the same file then
        // reads them back, so they come from the file rather than from memory.
        SettingsStore store(file);
        store.WriteInt("Screen Savers", "Mouse Threshold", 12);
        store.WriteString("Uninstall/Holiday", "DisplayName", "Holiday Screen Saver");
        EXPECT_TRUE(store.Sync());
    }
    SettingsStore store(file);
    int threshold = 0;
    EXPECT_TRUE(store.ReadInt("Screen Savers", "Mouse Threshold", threshold));
    EXPECT_EQ(threshold, 12);
    int missing = 3;
    // A read that fails leaves its output untouched, so 3 stays 3.
    EXPECT_FALSE(store.ReadInt("Screen Savers", "Password Delay", missing));
    EXPECT_EQ(missing, 3);
    std::string name;
    EXPECT_TRUE(store.ReadString("Uninstall/Holiday", "DisplayName", name));
    EXPECT_EQ(name, "Holiday Screen Saver");
    int notANumber = 5;
    // A string value does not read as an int; the read fails and 5 is kept.
    EXPECT_FALSE(store.ReadInt("Uninstall/Holiday", "DisplayName", notANumber));
    EXPECT_EQ(notANumber, 5);

    // Removing "Uninstall" also removes its subsection "Uninstall/Holiday", while "Screen Savers"
    // keeps its value.
    store.RemoveSection("Uninstall");
    EXPECT_FALSE(store.ReadString("Uninstall/Holiday", "DisplayName", name));
    EXPECT_TRUE(store.ReadInt("Screen Savers", "Mouse Threshold", threshold));
}

TEST(SettingsStore, TheProfileLivesUnderTheRegistryKeyAndCannotLeaveIt) {
    // Setting the key also sets the organization name, as the key without its trailing backslash.
    SetRegistryKey("Glowmere\\");
    EXPECT_EQ(GetRegistryKey(), "Glowmere\\");
    EXPECT_EQ(QCoreApplication::organizationName(), "Glowmere");
    // The names the store is given count, not the ones the program has set.
    QCoreApplication::setApplicationName("Someone else");
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const struct {
        const char* registryKey;
        const char* appName;
        const char* file;
    } cases[] = {
        {"Glowmere\\", "Holiday", "/Glowmere/Holiday.conf"},
        {"Glowmere\\Sub", "Holiday", "/Glowmere/Holiday.conf"},
        {"Glowmere\\", "../../.bashrc", "/Glowmere/.._.._.bashrc.conf"},
        {"Glowmere\\", "C:\\Savers\\Night.scr", "/Glowmere/C:_Savers_Night.scr.conf"},
    };
    // The file lies in a folder named after the key's first part, ignoring "\Sub". Slashes and
    // backslashes in the app name become "_", so "../../.bashrc" gives ".._.._.bashrc.conf" inside
    // that folder instead of a path that climbs out.
    for (const auto& c : cases) {
        const SettingsStore profile(c.registryKey, c.appName);
        EXPECT_EQ(profile.FilePath(), (config + c.file).toStdString()) << c.appName;
    }
}

TEST(StringTable, HoldsTheRuntimesTextsByIdAndNothingElse) {
    EXPECT_EQ(LoadRuntimeString(IdsCannotStartCaption), "Cannot start screen saver");
    EXPECT_EQ(LoadRuntimeString(6), "Preview");
    EXPECT_EQ(LoadRuntimeString(40), "Loading screen saver. Please wait...");
    EXPECT_EQ(LoadRuntimeString(7),
              "Unable to activate screen saver.\n\n-There are no images to show.\n-There are no "
              "movies or they are disabled.\n-There are no sounds or they are disabled.");
    EXPECT_EQ(LoadRuntimeString(59168), "Remove screen saver from your computer");
    // Ids without a text, here 0 and 9999, give an empty string.
    EXPECT_EQ(LoadRuntimeString(0), "");
    EXPECT_EQ(LoadRuntimeString(9999), "");
}

}  // namespace
}  // namespace glowmere
