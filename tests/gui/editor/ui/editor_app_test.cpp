// The application object offscreen: a first start without settings (tip of the
// day, empty folders), the settings written back into XDG_CONFIG_HOME and read by
// the next start, the event loop ending when the user leaves or a stop signal
// ends it, and the project file type registered with the desktop once.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <vector>

#include "editor/document/editor_commands.h"
#include "editor/ui/editor_app.h"
#include "editor/ui/main_wizard_dlg.h"
#include "editor/ui/dialogs/tip_of_the_day_dlg.h"
#include "runtime/archive/temp_folder.h"
#include "tests/gui/editor/ui/editor_fixture.h"
#include "tests/support/poll_until.h"
#include "tests/support/scoped_env.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::ModalAnswerer;
using testing::ReadFileBytes;
using testing::RecordingOpener;
using testing::TempDir;
using testing::WriteProject;

class EditorAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::EditorApplication();
        home = testing::EditorHome().path();
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Orvane", "Glowmere");
        settings.clear();
        settings.sync();
    }
    void TearDown() override {
        EXPECT_TRUE(dialogs.Problems().empty()) << dialogs.Problems().front();
        EXPECT_EQ(dialogs.AnswersLeft(), 0u);
    }
    std::unique_ptr<CEditorApp> MakeApp(std::vector<std::string> arguments = {}) {
        auto app =
            std::make_unique<CEditorApp>(std::move(arguments), home + "/bin/vomr", dialogs, opener);
        app->RefreshMimeDatabase = [this](const std::string& folder) {
            refreshed.push_back(folder);
        };
        return app;
    }
    // Leaves the main window (no unsaved changes) and writes the settings back.
    void Leave(CEditorApp& app) {
        app.MainWindow()->OnCommand(command::Exit);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return app.MainWindow()->HasLeft(); }, testing::kHangLimitMs));
        EXPECT_EQ(app.ExitInstance(), 0);
    }

    std::string home;
    ScriptedDialogService dialogs;
    RecordingOpener opener;
    std::vector<std::string> refreshed;
};

TEST_F(EditorAppTest, AFirstStartShowsTheTipAndTheSettingsComeBackNextTime) {
    TempDir shows;
    const std::string project = shows.File("beach.lvx");
    WriteProject(project, "Beach", {shows.File("sand.jpg")});
    {
        std::unique_ptr<CEditorApp> app = MakeApp({project});
        bool tipShown = false;
        ModalAnswerer answer([&](QWidget* modal) {
            auto* tips = qobject_cast<CTipOfTheDayDlg*>(modal);
            ASSERT_NE(tips, nullptr);
            tipShown = true;
            EXPECT_EQ(tips->StartupCombo()->currentIndex(), 0);
            tips->StartupCombo()->setCurrentIndex(1);  // no more tips
        });
        app->InitInstance();
        EXPECT_EQ(app->State.m_nStartup, 0);
        EXPECT_TRUE(app->State.Folders.FirtProjectFolder.empty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return tipShown; }, testing::kHangLimitMs));
        // The command-line project opens after the tip.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return app->MainWindow()->windowTitle() == "Glowmere - Beach"; },
                            testing::kHangLimitMs));
        EXPECT_EQ(app->State.m_nStartup, 1);
        app->State.RecentFiles.Add(project);
        app->State.Folders.FolderMusic = "/music";
        Leave(*app);
    }
    const std::string file = home + "/config/Orvane/Glowmere.conf";
    ASSERT_TRUE(FileExists(file));
    const std::string text = ReadFileBytes(file);
    EXPECT_NE(text.find("FirtProjectFolder=" + shows.path()), std::string::npos) << text;
    EXPECT_NE(text.find("Startup=1"), std::string::npos) << text;
    EXPECT_NE(text.find("File1=" + project), std::string::npos) << text;

    // The next start offers the project's folder, shows no tip and lists the project.
    std::unique_ptr<CEditorApp> app = MakeApp();
    app->InitInstance();
    QCoreApplication::processEvents();
    EXPECT_EQ(app->State.Folders.FirtProjectFolder, shows.path());
    EXPECT_EQ(app->State.Folders.FolderMusic, "/music");
    EXPECT_EQ(app->State.m_nStartup, 1);
    EXPECT_EQ(app->State.RecentFiles.Entries(), std::vector<std::string>{project});
    ASSERT_NE(app->MainWindow()->MenuAction(command::RecentFirst), nullptr);
    dialogs.CancelFiles();
    app->MainWindow()->OnCommand(command::FileOpen);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].files.initialFolder, shows.path());
    Leave(*app);
}

TEST_F(EditorAppTest, RunReturnsOnceTheUserLeavesAndWritesTheSettings) {
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Orvane", "Glowmere")
        .setValue("Settings/Startup", 1);
    std::unique_ptr<CEditorApp> app = MakeApp();
    QTimer::singleShot(0, [&] {
        app->State.Folders.ScrnSaverFolder = "/savers";
        app->MainWindow()->OnCommand(command::Exit);
    });
    EXPECT_EQ(app->Run(), 0);
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Orvane", "Glowmere");
    EXPECT_EQ(settings.value("Settings/ScrnSaverFolder").toString(), "/savers");
    // Every folder is written, empty ones too.
    EXPECT_TRUE(settings.contains("Settings/FolderAccessed"));
}

// Ended from outside while it runs (the session closing, kill), the editor still
// ends by the signal, and its private temporary folder goes with it. Qt paints
// with threads of its own, which a forked copy of this process would wait for in
// vain: the editor stopped is this program started again, which runs this test up
// to the stop, and so makes its own folders, all under the TMPDIR given here.
TEST_F(EditorAppTest, AStopSignalEndsItWithoutItsTemporaryFolder) {
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Orvane", "Glowmere")
        .setValue("Settings/Startup", 1);
    const TempDir tmp;
    const testing::ScopedEnv tmpdir("TMPDIR", tmp.path().c_str());
    EXPECT_EXIT(
        {
            std::unique_ptr<CEditorApp> app = MakeApp();
            QTimer::singleShot(0, [&] {
                tmp.Write("made", PrivateTempFolder());
                ::raise(SIGTERM);
            });
            app->Run();
            ::_exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    // The stopped editor's TMPDIR is a folder in this one, holding the record.
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path())) {
        const std::string record = entry.path().string() + "/made";
        if (FileExists(record))
            made.push_back(ReadFileBytes(record));
    }
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(made[0].rfind(tmp.path() + "/", 0), 0u) << made[0];
    EXPECT_FALSE(FileExists(made[0]));
}

TEST_F(EditorAppTest, TheProjectTypeIsRegisteredOnceAndNotRewritten) {
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Orvane", "Glowmere")
        .setValue("Settings/Startup", 1);
    const testing::ScopedEnv system("XDG_DATA_DIRS", (home + "/no-system").c_str());
    for (int run = 0; run < 2; ++run) {
        std::unique_ptr<CEditorApp> app = MakeApp();
        app->InitInstance();
        Leave(*app);
    }
    const std::string data = home + "/data";
    // Written by the first start (or an earlier test of this process), never again.
    EXPECT_LE(refreshed.size(), 1u);
    for (const std::string& folder : refreshed)
        EXPECT_EQ(folder, data + "/mime");
    EXPECT_TRUE(FileExists(data + "/mime/packages/glowmere-project.xml"));
    EXPECT_TRUE(FileExists(data + "/icons/hicolor/48x48/apps/glowmere-vomr.png"));
    const std::string entry = ReadFileBytes(data + "/applications/glowmere-vomr.desktop");
    EXPECT_NE(entry.find("Exec=\"" + home + "/bin/vomr\" %f"), std::string::npos) << entry;
    EXPECT_NE(ReadFileBytes(home + "/config/mimeapps.list")
                  .find("application/x-glowmere-project=glowmere-vomr.desktop"),
              std::string::npos);
}

// Started from the package, whose entry the system has, the editor writes nothing
// of its own and takes back what a build's editor wrote: nothing of it outlives
// the package.
TEST_F(EditorAppTest, AnInstalledEditorLeavesTheDesktopFilesToTheSystem) {
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Orvane", "Glowmere")
        .setValue("Settings/Startup", 1);
    const std::string data = home + "/data";
    {
        const testing::ScopedEnv system("XDG_DATA_DIRS", (home + "/no-system").c_str());
        std::unique_ptr<CEditorApp> app = MakeApp();
        app->InitInstance();
        Leave(*app);
    }
    ASSERT_TRUE(FileExists(data + "/applications/glowmere-vomr.desktop"));
    const std::string system = home + "/system";
    ::mkdir(system.c_str(), 0755);
    ::mkdir((system + "/applications").c_str(), 0755);
    ASSERT_TRUE(testing::WriteFileBytes(system + "/applications/glowmere-vomr.desktop",
                                        "[Desktop Entry]\n"));
    const testing::ScopedEnv dirs("XDG_DATA_DIRS", ("/nowhere:" + system).c_str());
    refreshed.clear();
    std::unique_ptr<CEditorApp> app = MakeApp();
    app->InitInstance();
    Leave(*app);
    EXPECT_FALSE(FileExists(data + "/applications/glowmere-vomr.desktop"));
    EXPECT_FALSE(FileExists(data + "/mime/packages/glowmere-project.xml"));
    EXPECT_FALSE(FileExists(data + "/icons/hicolor/48x48/apps/glowmere-vomr.png"));
    EXPECT_EQ(ReadFileBytes(home + "/config/mimeapps.list").find("glowmere"), std::string::npos);
    // The user's MIME folder held nothing else: it went whole, with no update.
    EXPECT_TRUE(refreshed.empty());
}

}  // namespace
}  // namespace glowmere
