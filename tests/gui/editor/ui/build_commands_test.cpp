// Build, Test and Set as default through the main window, offscreen, on projects
// opened from real project files: the saver written and read back, the progress
// window's lines and buttons, Cancel while the write runs, outputs that cannot be
// made or are kept, the test saver run with "/t", and the desktop's saver set in a
// home of the test's own. One build is played on a private X server.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <sys/stat.h>
#include <thread>

#include "editor/document/editor_commands.h"
#include "editor/document/editor_strings.h"
#include "editor/document/main_wizard_rules.h"
#include "editor/ui/dialogs/build_progress_dlg.h"
#include "editor/ui/main_wizard_dlg.h"
#include "editor/ui/dialogs/please_wait_dlg.h"
#include "platform/system/desktop_screen_saver.h"
#include "platform/system/saver_install_folder.h"
#include "runtime/archive/temp_folder.h"
#include "tests/e2e/show_on_xvfb.h"
#include "tests/gui/editor/ui/editor_fixture.h"
#include "tests/support/poll_until.h"
#include "tests/support/saver_read_back.h"
#include "tests/unit/platform/imaging/format_fixtures.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::RecordingOpener;
using testing::TempDir;
using testing::WriteFileBytes;

std::string Jpeg(int w, int h) {
    const std::vector<uint8_t> bytes = fixtures::MakeJpeg(fixtures::MakePattern(w, h));
    return std::string(bytes.begin(), bytes.end());
}

// A runtime that holds the write back until the test lets it go, so that the test
// can look at the windows while the write is under way. Only the writer's thread
// waits; the window's own thread asks for the size alone.
class GatedRuntime : public RuntimeStub {
  public:
    explicit GatedRuntime(std::string bytes) : bytes_(std::move(bytes)) {}
    bool Load(std::span<const uint8_t>& bytes) override {
        if (std::this_thread::get_id() != windowThread_)
            testing::PollUntil([this] { return open.load(); });
        bytes = {reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size()};
        return true;
    }
    std::atomic<bool> open{false};

  private:
    std::string bytes_;
    std::thread::id windowThread_ = std::this_thread::get_id();
};

// Stands in for the runtime in Test: notes its arguments, one a line, and ends once
// `go` is there.
std::string RecordingRuntime(const std::string& record, const std::string& go) {
    return "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record + "'\n" +
           testing::ShellWaitForFile(go) + "exit 0\n";
}

template <typename T>
T* VisibleWindowOf() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(w); found != nullptr && found->isVisible())
            return found;
    }
    return nullptr;
}

QStringList Lines(const CBuildProgressDlg& dlg) {
    QStringList lines;
    for (int i = 0; i < dlg.List()->count(); ++i)
        lines << dlg.List()->item(i)->text();
    return lines;
}

class BuildCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::EditorApplication();
        state.m_nStartup = 1;
    }
    void TearDown() override {
        EXPECT_TRUE(dialogs.Problems().empty()) << dialogs.Problems().front();
        EXPECT_EQ(dialogs.AnswersLeft(), 0u);
    }

    // A project file with the given pictures, texts and footer, opened in a new
    // window the way the command line opens one.
    CMainWizardDlg& Open(const std::string& saverName, const std::vector<std::string>& pictures,
                         const std::vector<std::string>& texts = {},
                         const std::string& footer = "") {
        {
            ScriptedDialogService quiet;
            CKwelDoc doc(quiet);
            doc.Strings[SaverName] = saverName;
            doc.Strings[FooterText] = footer;
            doc.PictureFiles = pictures;
            for (const std::string& text : texts) {
                auto effect = std::make_unique<CTxtEffect>();
                effect->SetText(text);
                doc.TextEffects.push_back(std::move(effect));
            }
            doc.PathName = dir.File("show.lvx");
            EXPECT_EQ(doc.WriteProjectFile(), 1);
        }
        window = std::make_unique<CMainWizardDlg>(state, dialogs, opener);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        state.Arguments = {dir.File("show.lvx")};
        window->OnAppOpenFile();
        return *window;
    }

    TempDir dir;
    EditorState state;
    ScriptedDialogService dialogs;
    RecordingOpener opener;
    std::unique_ptr<CMainWizardDlg> window;
};

TEST_F(BuildCommandsTest, BuildWritesTheSaverAndListsEveryStep) {
    const std::string a = dir.Write("a.jpg", Jpeg(64, 48));
    const std::string b = dir.Write("b.png", "");
    {
        const fixtures::Bytes png =
            fixtures::MakePng(fixtures::MakePattern(32, 32), fixtures::PngKind::Rgb);
        testing::WriteFileBytes(b, std::string(png.begin(), png.end()));
    }
    CMainWizardDlg& w = Open("Holiday", {a, b}, {"Good night"}, "Footer $$TIME");
    const std::string out = dir.File("Show.scr");
    dialogs.AcceptFile(out);
    QTest::keyClick(&w, Qt::Key_F9);

    ASSERT_EQ(dialogs.Asked().size(), 1u);
    const FileDialogRequest asked = dialogs.Asked()[0].files;
    EXPECT_EQ(asked.initialName, "Holiday");
    EXPECT_EQ(asked.defaultExtension, "exe");
    EXPECT_EQ(asked.filterIndex, 2);
    EXPECT_EQ(asked.initialFolder, dir.path());
    EXPECT_EQ(w.Document().Strings[OutputPath], out);

    const testing::SaverReadBack saver(out);
    ASSERT_EQ(saver.result, ArcOk);
    ASSERT_EQ(saver.reader.GetFileCount(), 2);
    EXPECT_EQ(saver.reader.GetFileInfo(1)->Name, "b.jpg");
    ASSERT_EQ(saver.texts.size(), 1u);
    EXPECT_EQ(saver.texts[0]->GetText(), "Good night");
    EXPECT_EQ(saver.strings[FooterText], "Footer $$TIME");

    CBuildProgressDlg* dlg = w.ProgressDlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    struct stat info {};
    ASSERT_EQ(::stat(out.c_str(), &info), 0);
    const QStringList expected = {
        "Preparing file list",
        "Converting file script",
        "Saving a.jpg",
        "Saving b.png",
        "Converting to jpg b.jpg",
        "Screen saver sucessfully created",
        QString("Screen saver size: %1 Kb").arg(info.st_size / 1024),
        "Job Completed!",
    };
    EXPECT_EQ(Lines(*dlg), expected);
    EXPECT_EQ(dlg->List()->currentRow(), dlg->List()->count() - 1);
    EXPECT_EQ(dlg->CloseButton()->text(), "OK");
    EXPECT_TRUE(dlg->CloseButton()->isEnabled());
    EXPECT_TRUE(w.isEnabled());

    // Esc in the idle window closes it as OK does; the window goes with it.
    QTest::keyClick(dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(w.ProgressDlg(), nullptr);

    // Building again over the saver asks first, and Yes replaces it.
    dialogs.AcceptFile(out).Answer(BoxAnswer::Yes);
    EXPECT_EQ(w.ChooseOutputAndBuild(), out);
    const MessageBoxRequest replace = dialogs.Boxes().back();
    EXPECT_EQ(replace.text, "Output file already exists.\nReplace existing file?");
    EXPECT_EQ(replace.caption, out);
    EXPECT_EQ(replace.buttons, BoxButtons::YesNo);
    EXPECT_EQ(dialogs.Asked().at(1).files.initialName, "Show");
    EXPECT_EQ(dialogs.Asked().at(1).files.filterIndex, 1);
}

TEST_F(BuildCommandsTest, OutputsThatCannotBeMadeOrAreKeptGetNoFile) {
    const std::string a = dir.Write("a.jpg", Jpeg(16, 16));
    CMainWizardDlg& w = Open("Holiday", {a});

    // A folder that is not there: nothing can be created in it, root or not.
    const std::string unreachable = dir.File("no/such/folder/Show.scr");
    dialogs.AcceptFile(unreachable);
    EXPECT_EQ(w.ChooseOutputAndBuild(), std::nullopt);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].text,
              "Error creating output file\nPlease enter valid file name for screen saver.");
    EXPECT_EQ(dialogs.Boxes()[0].caption, unreachable);
    EXPECT_EQ(dialogs.Boxes()[0].icon, BoxIcon::Error);
    EXPECT_FALSE(FileExists(unreachable));
    EXPECT_EQ(w.ProgressDlg(), nullptr);

    // No to the replace question keeps the old file and the project.
    const std::string kept = dir.Write("Kept.scr", "an older saver");
    dialogs.AcceptFile(kept).Answer(BoxAnswer::No);
    EXPECT_EQ(w.ChooseOutputAndBuild(), std::nullopt);
    EXPECT_EQ(ReadFileBytes(kept), "an older saver");
    EXPECT_EQ(w.Document().PictureFiles, std::vector<std::string>{a});
    EXPECT_EQ(w.ProgressDlg(), nullptr);

    // Cancel in the file dialog.
    dialogs.CancelFiles();
    EXPECT_EQ(w.ChooseOutputAndBuild(), std::nullopt);

    // A disk without room: the name that was tried is not left behind.
    w.SetFreeSpaceQuery([](const std::string&) { return uint64_t{10}; });
    const std::string roomless = dir.File("Roomless.scr");
    dialogs.AcceptFile(roomless);
    EXPECT_EQ(w.ChooseOutputAndBuild(), std::nullopt);
    EXPECT_EQ(dialogs.Boxes().back().caption, "Hard disk is out of disk space!");
    EXPECT_FALSE(FileExists(roomless));
}

// A movies page that notes when its preview is stopped and shown again.
class PreviewPage : public testing::RecordingPage {
  public:
    using RecordingPage::RecordingPage;
    void StopPreview() override { ++stops; }
    void RefreshPreview() override { ++refreshes; }
    int stops = 0;
    int refreshes = 0;
};

TEST_F(BuildCommandsTest, TheMoviePreviewComesBackAfterEveryWayAWriteEnds) {
    std::vector<PreviewPage*> pages;
    CMainWizardDlg w(state, dialogs, opener, [&](int templateId, PageHost& host) {
        pages.push_back(new PreviewPage(templateId, host));
        return std::unique_ptr<CMyPage>(pages.back());
    });
    w.show();
    w.Document().PictureFiles = {dir.Write("a.jpg", Jpeg(16, 16))};
    ASSERT_TRUE(w.ShowPage(PageMovies));
    PreviewPage& movies = *pages.at(PageMovies);
    MemoryRuntimeStub missing(nullptr, 0);
    const std::string kept = dir.Write("Kept.scr", "old");
    struct Way {
        const char* name;
        std::function<void()> run;
    };
    const Way ways[] = {
        {"a test whose write fails",
         [&] {
             w.SetRuntimeProgram(&missing);
             w.OnTest();
             w.SetRuntimeProgram(nullptr);
         }},
        {"a build cancelled in its dialog",
         [&] {
             dialogs.CancelFiles();
             w.ChooseOutputAndBuild();
         }},
        {"a build that keeps the old file",
         [&] {
             dialogs.AcceptFile(kept).Answer(BoxAnswer::No);
             w.ChooseOutputAndBuild();
         }},
        {"a build into a folder that is not there",
         [&] {
             dialogs.AcceptFile(dir.File("none/x.scr"));
             w.ChooseOutputAndBuild();
         }},
        {"a build that writes",
         [&] {
             dialogs.AcceptFile(dir.File("Show.scr"));
             w.ChooseOutputAndBuild();
         }},
    };
    for (const Way& way : ways) {
        const int stops = movies.stops, refreshes = movies.refreshes;
        way.run();
        EXPECT_EQ(movies.stops, stops + 1) << way.name;
        EXPECT_EQ(movies.refreshes, refreshes + 1) << way.name;
    }
}

TEST_F(BuildCommandsTest, AFailedWriteSaysWhyAndLeavesNoFile) {
    CMainWizardDlg& w = Open("Holiday", {dir.Write("a.jpg", Jpeg(16, 16))});
    MemoryRuntimeStub missing(nullptr, 0);
    w.SetRuntimeProgram(&missing);
    const std::string out = dir.File("Show.scr");
    dialogs.AcceptFile(out);
    EXPECT_EQ(w.ChooseOutputAndBuild(), std::nullopt);
    EXPECT_FALSE(FileExists(out));  // not even the empty file that tried the name
    CBuildProgressDlg* dlg = w.ProgressDlg();
    ASSERT_NE(dlg, nullptr);
    // Every line is there when the command returns, however soon the write failed.
    const QStringList lines = Lines(*dlg);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.back().toStdString(),
              "Screen saver not created: the screen saver program is missing from the editor.");
    EXPECT_FALSE(lines.contains("Screen saver sucessfully created"));
    EXPECT_FALSE(lines.contains("Job Completed!"));
    EXPECT_EQ(dlg->CloseButton()->text(), "OK");
}

// Cancel while the write runs stops it and keeps nothing. More cancels while it
// stops (a second click, Esc, the close box, all at once) change nothing: the
// window stays, with the writer, until the write has ended, and the editor builds
// again afterwards.
TEST_F(BuildCommandsTest, CancelWhileTheWriteRunsStopsItAndKeepsNothing) {
    CMainWizardDlg& w = Open("Holiday", {dir.Write("a.jpg", Jpeg(16, 16))});
    GatedRuntime runtime(std::string(4096, 'R'));
    w.SetRuntimeProgram(&runtime);
    const std::string out = dir.File("Show.scr");
    dialogs.AcceptFile(out);

    bool mainWindowTookInput = true;
    QString buttonWhileBusy;
    bool stayedAfterCancel = false;
    bool stayedThroughEveryCancel = false;
    QPointer<CBuildProgressDlg> cancelled;
    QTimer clicker;
    clicker.setInterval(2);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        CBuildProgressDlg* dlg = w.ProgressDlg();
        if (dlg == nullptr || !dlg->m_bBusy)
            return;
        clicker.stop();
        cancelled = dlg;
        mainWindowTookInput = w.isEnabled();
        buttonWhileBusy = dlg->CloseButton()->text();
        QTest::mouseClick(dlg->CloseButton(), Qt::LeftButton);
        stayedAfterCancel = dlg->isVisible() && dlg->m_bContinue == 0;
        QTest::mouseClick(dlg->CloseButton(), Qt::LeftButton);
        QTest::keyClick(dlg, Qt::Key_Escape);
        dlg->close();
        // Whatever those did comes due now, while the writer still holds the window.
        QTest::qWait(50);
        stayedThroughEveryCancel =
            cancelled && cancelled->isVisible() && w.ProgressDlg() == cancelled.data();
        runtime.open = true;
    });
    clicker.start();
    EXPECT_EQ(w.ChooseOutputAndBuild(), std::nullopt);
    EXPECT_FALSE(mainWindowTookInput);
    EXPECT_EQ(buttonWhileBusy, "Cancel");
    EXPECT_TRUE(stayedAfterCancel);
    EXPECT_TRUE(stayedThroughEveryCancel);
    EXPECT_FALSE(FileExists(out));
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(w.ProgressDlg(), cancelled.data());
    ASSERT_FALSE(Lines(*cancelled).isEmpty());
    EXPECT_EQ(Lines(*cancelled).back(), "Screen saver not created: cancelled.");
    EXPECT_EQ(cancelled->CloseButton()->text(), "OK");
    EXPECT_TRUE(w.isEnabled());

    // Idle now: OK closes it, and a new build writes the saver.
    QTest::mouseClick(cancelled->CloseButton(), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_FALSE(cancelled);
    dialogs.AcceptFile(out);
    EXPECT_EQ(w.ChooseOutputAndBuild(), out);
    EXPECT_EQ(testing::SaverReadBack(out).result, ArcOk);
}

TEST_F(BuildCommandsTest, TestRunsTheSaverWithSlashTAndRemovesIt) {
    CMainWizardDlg& w = Open("Holiday", {dir.Write("a.jpg", Jpeg(16, 16))});
    const std::string record = dir.File("arguments"), go = dir.File("go");
    GatedRuntime runtime(RecordingRuntime(record, go));
    w.SetRuntimeProgram(&runtime);

    QString caption, text;
    bool disabledWhileWriting = false, disabledWhileRunning = false;
    QTimer watch;
    watch.setInterval(2);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (CPleaseWaitDlg* wait = VisibleWindowOf<CPleaseWaitDlg>(); wait && !runtime.open) {
            caption = wait->windowTitle();
            text = wait->TextLabel()->text();
            disabledWhileWriting = !w.isEnabled();
            runtime.open = true;
        }
        // The saver waits until the window has been seen while it runs.
        if (runtime.open && FileExists(record) && !FileExists(go)) {
            disabledWhileRunning = !w.isEnabled();
            dir.Write("go", "");
        }
    });
    watch.start();
    QTest::mouseClick(w.Button(command::TestButton), Qt::LeftButton);
    watch.stop();

    EXPECT_EQ(caption, "Please wait...");
    EXPECT_EQ(text, "Building temporary screen saver...");
    EXPECT_TRUE(disabledWhileWriting);
    EXPECT_TRUE(disabledWhileRunning);
    const std::string testPath = PrivateTempFolder() + "ssaver.scr";
    EXPECT_EQ(w.TestPath(), testPath);
    EXPECT_EQ(ReadFileBytes(record), testPath + "\n/t\n");
    EXPECT_FALSE(FileExists(testPath));
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(VisibleWindowOf<CPleaseWaitDlg>(), nullptr);
    EXPECT_TRUE(dialogs.Asked().empty());
}

TEST_F(BuildCommandsTest, CancelInThePleaseWaitWindowRunsNothing) {
    CMainWizardDlg& w = Open("Holiday", {dir.Write("a.jpg", Jpeg(16, 16))});
    const std::string record = dir.File("arguments");
    GatedRuntime runtime(RecordingRuntime(record, dir.File("go")));
    w.SetRuntimeProgram(&runtime);
    QTimer watch;
    watch.setInterval(2);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (CPleaseWaitDlg* wait = VisibleWindowOf<CPleaseWaitDlg>(); wait && !runtime.open) {
            QTest::keyClick(wait, Qt::Key_Escape);
            runtime.open = true;
        }
    });
    watch.start();
    w.OnTest();
    watch.stop();
    EXPECT_TRUE(runtime.open);
    EXPECT_FALSE(FileExists(record));
    EXPECT_FALSE(FileExists(PrivateTempFolder() + "ssaver.scr"));
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(dialogs.Asked().empty());  // a cancel is no failure to report
}

// Without a private folder of its own Test writes nothing, runs nothing, and says
// why.
TEST_F(BuildCommandsTest, TestWithoutItsPrivateFolderSaysWhy) {
    CMainWizardDlg& w = Open("Holiday", {dir.Write("a.jpg", Jpeg(16, 16))});
    w.SetPrivateFolderQuery([](std::string* why) {
        *why = "/tmp: Permission denied";
        return std::string();
    });
    w.OnCommand(command::TestButton);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].text,
              "Screen saver not created: the file could not be written.\n\n/tmp: Permission "
              "denied");
    EXPECT_EQ(dialogs.Boxes()[0].caption, "Screen saver not created");
    EXPECT_EQ(dialogs.Boxes()[0].icon, BoxIcon::Error);
    EXPECT_EQ(VisibleWindowOf<CPleaseWaitDlg>(), nullptr);
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(BuildCommandsTest, SetAsDefaultInstallsTheSaverAndSelectsIt) {
    CMainWizardDlg& w = Open("Beach.exe", {dir.Write("a.jpg", Jpeg(16, 16))});
    w.OnCommand(command::SetAsDefault);
    const std::string installed = SaverInstallPath("Beach.scr");
    ASSERT_FALSE(installed.empty());
    EXPECT_EQ(installed.rfind(testing::EditorHome().path(), 0), 0u);
    EXPECT_EQ(testing::SaverReadBack(installed).result, ArcOk);
    std::string selected;
    ASSERT_EQ(ReadDefaultScreenSaver(selected), ScreenSaverResult::Ok);
    EXPECT_EQ(selected, installed);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(
        dialogs.Boxes()[0].text,
        "Screen saver is successfuly created.\nIt is now the desktop's default screen saver.");
    EXPECT_EQ(dialogs.Boxes()[0].caption, "Screen saver created!");
    ASSERT_NE(w.ProgressDlg(), nullptr);
    EXPECT_FALSE(w.ProgressDlg()->isVisible());

    // Without room: only the disk-space box, and the desktop keeps its saver.
    // The pages hold what the user typed: a name set in the document goes to them
    // first, as after an Open.
    w.Document().Strings[SaverName] = "Elsewhere";
    w.ScatterDocumentToPages();
    w.SetFreeSpaceQuery([](const std::string&) { return uint64_t{10}; });
    w.OnCommand(command::SetAsDefault);
    EXPECT_EQ(dialogs.Boxes().back().text, "The total size of screen saver is too large!");
    EXPECT_EQ(dialogs.Boxes().size(), 2u);
    EXPECT_FALSE(FileExists(SaverInstallPath("Elsewhere.scr")));
    ASSERT_EQ(ReadDefaultScreenSaver(selected), ScreenSaverResult::Ok);
    EXPECT_EQ(selected, installed);

    // A name no file may have: the product's own name, in a file name the desktop's
    // list runs unquoted.
    w.SetFreeSpaceQuery(FreeDiskSpace);
    w.Document().Strings[SaverName] = "Sun/Sea";
    w.ScatterDocumentToPages();
    w.OnCommand(command::SetAsDefault);
    const std::string fallback = SaverInstallPath("VOMR_generated_screen_saver.scr");
    EXPECT_EQ(testing::SaverReadBack(fallback).result, ArcOk);
    ASSERT_EQ(ReadDefaultScreenSaver(selected), ScreenSaverResult::Ok);
    EXPECT_EQ(selected, fallback);
    EXPECT_NE(ReadFileBytes(ScreenSaverConfigPath())
                  .find("\"VOMR generated screen saver\" " + fallback + " /s"),
              std::string::npos);

    // A name with a space, set as default by an earlier version under that very name
    // and listed quoted: the saver goes under the unquoted name and takes the
    // earlier copy's place, which goes.
    const std::string former = SaverInstallPath("Sun Sea.scr");
    ASSERT_TRUE(WriteFileBytes(former, "the earlier saver"));
    ASSERT_EQ(SetDefaultScreenSaver(former, "Sun Sea"), ScreenSaverResult::Ok);
    w.Document().Strings[SaverName] = "Sun Sea";
    w.ScatterDocumentToPages();
    w.OnCommand(command::SetAsDefault);
    const std::string renamed = SaverInstallPath("Sun_Sea.scr");
    EXPECT_EQ(testing::SaverReadBack(renamed).result, ArcOk);
    EXPECT_FALSE(FileExists(former));
    ASSERT_EQ(ReadDefaultScreenSaver(selected), ScreenSaverResult::Ok);
    EXPECT_EQ(selected, renamed);
    EXPECT_EQ(ReadFileBytes(ScreenSaverConfigPath()).find(former), std::string::npos);
    RemoveSaverFile(installed);
    RemoveSaverFile(fallback);
    RemoveSaverFile(renamed);
}

// The saver that Build writes plays on a private X server.
class BuiltSaverOnXvfb : public e2e::ShowOnXvfb {};

TEST_F(BuiltSaverOnXvfb, TheBuiltShowPlaysBothPictures) {
    testing::EditorApplication();
    const std::string red = MakeJpeg(e2e::kPictureColours[0]);
    const std::string blue = dir.File("blue.png");
    ASSERT_EQ(
        Tool("convert", {"-size", "320x240", "xc:#0000ff", QString::fromStdString(blue)}).code, 0);
    EditorState state;
    state.m_nStartup = 1;
    ScriptedDialogService dialogs;
    RecordingOpener opener;
    {
        CKwelDoc doc(dialogs);
        doc.Strings[SaverName] = "Colours";
        doc.Strings[FooterText] = "Built by the editor";
        doc.PictureFiles = {red, blue};
        doc.Settings.PictureDelay = 1;
        doc.Settings.PictureTransitionTime = 1;
        doc.PathName = dir.File("colours.lvx");
        ASSERT_EQ(doc.WriteProjectFile(), 1);
    }
    CMainWizardDlg w(state, dialogs, opener);
    state.Arguments = {dir.File("colours.lvx")};
    w.OnAppOpenFile();
    const std::string out = dir.File("Colours.scr");
    dialogs.AcceptFile(out);
    ASSERT_EQ(w.ChooseOutputAndBuild(), out);

    StartSaver(out, {"/s"});
    // Both pictures come within seconds; the limit is for a saver that hangs, on a
    // machine busy enough to make every screenshot slow.
    const std::vector<std::string> seen =
        WatchPictures(QRect(0, 0, 1024, 768), 20000, 2 * testing::kHangLimitMs);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "red"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "blue"), seen.end());
}

}  // namespace
}  // namespace glowmere
