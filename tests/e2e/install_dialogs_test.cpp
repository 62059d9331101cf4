// The installation and information dialogs of a real saver on a private X server,
// driven by the keyboard as a user would: Enter in the installation dialog installs
// with its preselected choices; the information dialog of the installed saver
// uninstalls it. Screenshots of both dialogs go to the build's e2e-shots folder.
#include "tests/e2e/show_on_xvfb.h"

#include <sys/stat.h>

#include "platform/system/desktop_screen_saver.h"
#include "platform/system/saver_install_folder.h"
#include "tests/support/scoped_env.h"

namespace glowmere::e2e {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::ScopedEnv;

class InstallDialogs : public ShowOnXvfb {
  protected:
    void SetUp() override {
        ShowOnXvfb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The installation goes into a home of the test's own.
        env.insert("HOME", QString::fromStdString(tmp.path()));
        env.remove("XDG_DATA_HOME");
        env.remove("XDG_CONFIG_HOME");
    }

    std::string MakeHoliday(const std::string& name) {
        SaverBuilder b;
        b.AddFile(MakeJpeg(kPictureColours[0]));
        b.strings()[Author] = "Ann Example";
        b.strings()[Description] = "Beaches, boats and a long summer evening.";
        const std::string path = dir.File(name);
        EXPECT_EQ(b.Write(path), ArcOk);
        return path;
    }

    // The window whose title matches `title`, shown and given the focus, and a
    // screenshot of the screen under `shotName` when one is given.
    QString Focus(const QString& title, const char* shotName = nullptr) {
        const QString window = FindWindow({"--name", title});
        if (window.isEmpty())
            return window;
        Tool("xdotool", {"windowfocus", "--sync", window});
        if (shotName != nullptr) {
            const char* build = std::getenv("GLOWMERE_BUILD_DIR");
            const QString shots =
                QString::fromUtf8(build != nullptr ? build : tmp.path().c_str()) + "/e2e-shots";
            ::mkdir(shots.toUtf8().constData(), 0755);
            QThread::msleep(300);  // drawn completely
            Tool("import", {"-window", "root", shots + "/" + shotName});
        }
        return window;
    }

    bool Key(const QString& key) { return Tool("xdotool", {"key", key}).code == 0; }

    // Runs `body` with HOME at the test's home.
    template <typename Body>
    void InTheHome(Body body) {
        const ScopedEnv home("HOME", tmp.path().c_str());
        const ScopedEnv data("XDG_DATA_HOME", nullptr);
        body();
    }
};

// As xscreensaver-settings writes it, shortened: random mode among the user's
// programs.
const char kUserSettings[] =
    "# XScreenSaver Preferences File\n"
    "timeout:\t0:05:00\n"
    "mode:\t\trandom\n"
    "selected:\t-1\n"
    "\n"
    "programs:\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
    "-\t\t\t\txflame -root\t\t\t\t    \\n\\\n"
    "\n"
    "\n"
    "pointerHysteresis:\t10\n";

TEST_F(InstallDialogs, EnterInstallsWithThePreselectedChoicesAndConfirms) {
    const std::string settings = tmp.path() + "/.xscreensaver";
    ASSERT_TRUE(testing::WriteFileBytes(settings, kUserSettings));
    StartSaver(MakeHoliday("Holiday.exe"), {});
    ASSERT_FALSE(Focus("^Screen Saver Installation$", "install-dialog.png").isEmpty());
    ASSERT_TRUE(Key("Return"));
    ASSERT_FALSE(Focus("^Congratulation", "install-done-box.png").isEmpty());
    ASSERT_TRUE(Key("Return"));
    // Without its Run option the program ends after the installation.
    ASSERT_TRUE(EndsWithin());
    EXPECT_EQ(saver.exitCode(), 0);
    InTheHome([] {
        const std::string installed = SaverInstallPath("Holiday.scr");
        EXPECT_TRUE(FileExists(installed));
        std::string chosen;
        EXPECT_EQ(ReadDefaultScreenSaver(chosen), ScreenSaverResult::Ok);
        EXPECT_EQ(chosen, installed);
    });

    // Its uninstallation gives the user's random mode back, and every other byte.
    std::string installed;
    InTheHome([&] { installed = SaverInstallPath("Holiday.scr"); });
    StartSaver(installed, {"/uninstall"});
    ASSERT_FALSE(Focus("^Uninstall Holiday Screen Saver$").isEmpty());
    ASSERT_TRUE(Key("Return"));
    ASSERT_FALSE(Focus("^Uninstallation done\\.$").isEmpty());
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(EndsWithin());
    EXPECT_FALSE(FileExists(installed));
    EXPECT_EQ(ReadFileBytes(settings), kUserSettings);
}

TEST_F(InstallDialogs, TheInstalledSaversInformationDialogUninstallsIt) {
    std::string installed;
    InTheHome([&] {
        ASSERT_TRUE(MakeSaverInstallFolder());
        installed = SaverInstallPath("Holiday.scr");
    });
    ASSERT_TRUE(testing::WriteFileBytes(installed, ReadFileBytes(MakeHoliday("Holiday.scr"))));
    ASSERT_EQ(::chmod(installed.c_str(), 0755), 0);

    StartSaver(installed, {"/c"});
    ASSERT_FALSE(Focus("^Screen Saver$", "information-dialog.png").isEmpty());
    ASSERT_TRUE(Key("alt+u"));
    ASSERT_FALSE(Focus("^Uninstall Holiday Screen Saver$", "uninstall-question.png").isEmpty());
    ASSERT_TRUE(Key("Return"));
    ASSERT_FALSE(Focus("^Uninstallation done\\.$").isEmpty());
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(EndsWithin());
    EXPECT_EQ(saver.exitCode(), 0);
    EXPECT_FALSE(FileExists(installed));
}

}  // namespace
}  // namespace glowmere::e2e
