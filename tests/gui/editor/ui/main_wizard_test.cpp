// The main window offscreen: pages and captions by key and button, the title, the
// File commands with scripted answers (empty projects, leaving, recent projects,
// failed loads and cancelled dialogs), the project on the command line, Add Files
// routing, the exchange between pages and document, and F1.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/document/editor_commands.h"
#include "editor/document/help_pages.h"
#include "editor/document/main_wizard_rules.h"
#include "editor/ui/widgets/caption_button.h"
#include "editor/ui/main_wizard_dlg.h"
#include "editor/ui/pages/page_selector_bar.h"
#include "tests/gui/editor/ui/editor_fixture.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::RecordingOpener;
using testing::RecordingPage;
using testing::TempDir;
using testing::WriteProject;

// Fixture for each test below: Open builds a fresh window over the fixture's own state, scripted
// dialog service and recording opener. A test queues answers and arranges state before or after
// Open, then reads what the window asked for and changed.
class MainWizardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::EditorApplication();
        state.m_nStartup = 1;  // no tip of the day unless a test asks for it
    }
    void TearDown() override {
        // The streamed message is evaluated only when the expectation fails, so front() is reached
        // only when the problem list is not empty.
        EXPECT_TRUE(dialogs.Problems().empty()) << dialogs.Problems().front();
        // Every queued answer must have been consumed, so a test that scripts an answer the window
        // never asks for fails here.
        EXPECT_EQ(dialogs.AnswersLeft(), 0u);
    }

    // The window with recording pages; shown and active, so its keys work.
    CMainWizardDlg& Open() {
        // The factory hands the window a RecordingPage for each template and keeps a raw pointer
        // in creation order, so Page(i) is the i-th page created; the window owns the pages, so
        // the pointers are valid only while window lives.
        window = std::make_unique<CMainWizardDlg>(
            state, dialogs, opener, [this](int templateId, PageHost& host) {
                auto page = std::make_unique<RecordingPage>(templateId, host);
                pages.push_back(page.get());
                return std::unique_ptr<CMyPage>(std::move(page));
            });
        window->show();
        // Key clicks only reach an active window, so the F-keys and Ctrl shortcuts in the tests
        // need this before Open returns.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Delivers events queued while the window was shown, so the work they start is done before
        // the test checks anything.
        QCoreApplication::processEvents();
        return *window;
    }
    // at() throws for an index beyond the pages created so far instead of reading past the vector.
    RecordingPage& Page(int index) { return *pages.at(static_cast<size_t>(index)); }
    QString Title() const { return window->windowTitle(); }
    QString CaptionText() const { return window->Caption()->Text(); }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const MessageBoxRequest& box : dialogs.Boxes())
            texts.push_back(box.text);
        return texts;
    }

    TempDir dir;
    // The window reads and writes this state: tests fill Arguments and RecentFiles before Open and
    // read Folders and RecentFiles afterwards.
    EditorState state;
    ScriptedDialogService dialogs;
    RecordingOpener opener;
    std::vector<RecordingPage*> pages;
    // Declared last, so it is destroyed first, before the state, dialog service and opener it was
    // built with.
    std::unique_ptr<CMainWizardDlg> window;
};

TEST_F(MainWizardTest, KeysAndButtonsSwitchPagesAndCaptions) {
    CMainWizardDlg& w = Open();
    const char* const captions[] = {"General information",           "Add pictures",
                                    "Add sound and music",           "Add movies",
                                    "Add Banners and text messages", "Add Flash animations files"};
    EXPECT_EQ(w.ActivePageIndex(), 0);
    EXPECT_EQ(CaptionText(), captions[0]);
    // F8 down to F3, each reaching its page directly.
    for (int i = 5; i >= 0; --i) {
        // Qt's F-key codes are consecutive, so Key_F3 + i reaches page i: i = 5 gives F8 and page
        // 5, i = 0 gives F3 and page 0.
        QTest::keyClick(&w, static_cast<Qt::Key>(Qt::Key_F3 + i));
        EXPECT_EQ(w.ActivePageIndex(), i);
        EXPECT_EQ(CaptionText(), captions[i]);
        EXPECT_TRUE(w.PageButton(i)->isChecked());
        EXPECT_EQ(w.PageSelector()->Selection(), i);
    }
    QPushButton* previous = w.Button(command::PreviousButton);
    QPushButton* next = w.Button(command::NextButton);
    // The loop ended on page 0, which has no earlier page, so Previous is disabled.
    EXPECT_FALSE(previous->isEnabled());
    for (int i = 1; i < 6; ++i) {
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(w.ActivePageIndex(), i);
        EXPECT_EQ(CaptionText(), captions[i]);
    }
    // Five clicks of Next from page 0 reach page 5, the last, which disables Next and enables
    // Previous.
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(previous->isEnabled());
    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(w.ActivePageIndex(), 4);
    // The page column and the Project menu reach any page too.
    QTest::mouseClick(w.PageButton(1), Qt::LeftButton);
    EXPECT_EQ(w.ActivePageIndex(), 1);
    // Page commands in the Project menu are numbered from PageFirst, so PageFirst + 3 selects page
    // 3.
    w.MenuAction(command::PageFirst + 3)->trigger();
    EXPECT_EQ(w.ActivePageIndex(), 3);
    EXPECT_FALSE(w.PageSelector()->isVisible());
}

TEST_F(MainWizardTest, APageThatRefusesToBeLeftStays) {
    CMainWizardDlg& w = Open();
    Page(0).refuseLeaving = true;
    QTest::keyClick(&w, Qt::Key_F5);
    // While page 0 refuses, neither the index nor the caption moves; once the flag is cleared the
    // same F5 reaches page 2.
    EXPECT_EQ(w.ActivePageIndex(), 0);
    EXPECT_EQ(CaptionText(), "General information");
    Page(0).refuseLeaving = false;
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(w.ActivePageIndex(), 2);
}

// A clicked checkable page button checks itself before the window decides, so after the pictures
// page refuses, each route must still leave only the pictures button checked.
TEST_F(MainWizardTest, AfterARefusedChangeTheColumnShowsThePageThatStayed) {
    CMainWizardDlg& w = Open();
    QTest::keyClick(&w, Qt::Key_F4);
    Page(PagePictures).refuseLeaving = true;
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"page button", [&] { QTest::mouseClick(w.PageButton(PageText), Qt::LeftButton); }},
        {"Next", [&] { w.Button(command::NextButton)->click(); }},
        {"Previous", [&] { w.Button(command::PreviousButton)->click(); }},
        {"F3", [&] { QTest::keyClick(&w, Qt::Key_F3); }},
    };
    for (const auto& [way, run] : ways) {
        run();
        EXPECT_EQ(w.ActivePageIndex(), PagePictures) << way;
        for (int i = 0; i < kWizardPageCount; ++i)
            EXPECT_EQ(w.PageButton(i)->isChecked(), i == PagePictures) << way << " " << i;
    }
}

TEST_F(MainWizardTest, TheSelectorHidesThePageForAnIndexBeyondTheSix) {
    CMainWizardDlg& w = Open();
    w.OnPageSelected(4);
    EXPECT_EQ(w.ActivePageIndex(), 4);
    w.OnPageSelected(6);
    // 6 is one past the six pages, so no page is active: -1, a null ActivePage and an empty
    // caption.
    EXPECT_EQ(w.ActivePageIndex(), -1);
    EXPECT_EQ(w.ActivePage(), nullptr);
    EXPECT_TRUE(CaptionText().isEmpty());
    // With no page there is no help.
    EXPECT_TRUE(w.OnHelpInfo());  // the first request answers with the start topic
    EXPECT_FALSE(w.OnHelpInfo());
}

// Escape goes straight to page 0; the window must not close, report leaving, change page or ask
// anything.
TEST_F(MainWizardTest, EscOnAPageChangesNothing) {
    CMainWizardDlg& w = Open();
    Page(0).setFocus();
    QTest::keyClick(&Page(0), Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.HasLeft());
    EXPECT_EQ(w.ActivePageIndex(), 0);
    EXPECT_TRUE(dialogs.Asked().empty());
}

// A saved name such as C:\shows\beach shows as beach, an empty saved name falls back to the file
// name holiday.lvx, and a new project is Untitled.
TEST_F(MainWizardTest, TheTitleNamesTheProject) {
    CMainWizardDlg& w = Open();
    EXPECT_EQ(Title(), "Glowmere - Untitled");
    const std::string named = dir.File("named.lvx");
    WriteProject(named, "C:\\shows\\beach", {dir.File("a.jpg")});
    const std::string unnamed = dir.File("holiday.lvx");
    WriteProject(unnamed, "", {dir.File("b.jpg")});
    // Each AcceptFile answers the next file dialog; the menu command and Ctrl+O each consume one.
    dialogs.AcceptFile(named);
    w.OnCommand(command::FileOpen);
    EXPECT_EQ(Title(), "Glowmere - beach");
    dialogs.AcceptFile(unnamed);
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Title(), "Glowmere - holiday.lvx");
    // New is Untitled again.
    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Title(), "Glowmere - Untitled");
}

TEST_F(MainWizardTest, SavingAnEmptyProjectSaysSoAndWritesNothing) {
    CMainWizardDlg& w = Open();
    // The menu item is gray, the key still answers.
    EXPECT_FALSE(w.MenuAction(command::FileSave)->isEnabled());
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    w.OnCommand(command::FileSaveAs);
    // Two boxes, one for Ctrl+S and one for Save As, and no file dialog between them.
    ASSERT_EQ(dialogs.Boxes().size(), 2u);
    for (const MessageBoxRequest& box : dialogs.Boxes()) {
        EXPECT_EQ(box.text, "The project is empty");
        EXPECT_EQ(box.caption, "Nothing to save");
        EXPECT_EQ(box.icon, BoxIcon::Information);
    }
    EXPECT_EQ(dialogs.Asked().size(), 2u);  // no file dialog
    EXPECT_EQ(Title(), "Glowmere - Untitled");
}

TEST_F(MainWizardTest, CommandsFollowTheProjectsContent) {
    CMainWizardDlg& w = Open();
    QPushButton* build = w.Button(command::BuildButton);
    QPushButton* test = w.Button(command::TestButton);
    EXPECT_FALSE(build->isEnabled());
    EXPECT_FALSE(test->isEnabled());
    // A footer text alone is enough content for UpdateCommandStates to enable Build, Test and each
    // save and saver command.
    w.Document().Strings[FooterText] = "Good night";
    EXPECT_TRUE(w.UpdateCommandStates());
    EXPECT_TRUE(build->isEnabled() && test->isEnabled());
    for (int id : {command::FileSave, command::FileSaveAs, command::TestSaver, command::BuildSaver,
                   command::SetAsDefault})
        EXPECT_TRUE(w.MenuAction(id)->isEnabled()) << id;
    w.Document().Strings[FooterText].clear();
    // A page's own list counts once the page has been shown.
    Page(PagePictures).listCount = 3;
    // The pictures page's listCount is not consulted while that page has never been shown, so with
    // the footer cleared nothing counts yet.
    EXPECT_FALSE(w.UpdateCommandStates());
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_TRUE(w.UpdateCommandStates());
    // New grays Test until the rule runs again.
    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
    // A new project disables Test at once, without another UpdateCommandStates call.
    EXPECT_FALSE(test->isEnabled());
}

TEST_F(MainWizardTest, LeavingWithChangesAsksAndCancelKeepsTheWindow) {
    CMainWizardDlg& w = Open();
    QSignalSpy left(&w, &CMainWizardDlg::Left);
    w.Document().Strings[FooterText] = "Hello";
    w.Document().Modified = 1;
    w.UpdateCommandStates();

    // Each Answer queues the reply to the next question: this Cancel goes to Exit, the second to
    // the close box.
    dialogs.Answer(BoxAnswer::Cancel);
    w.OnCommand(command::Exit);
    QCoreApplication::processEvents();
    dialogs.Answer(BoxAnswer::Cancel);
    // close() returns false because the close was refused after Cancel.
    EXPECT_FALSE(w.close());  // the close box asks the same
    ASSERT_EQ(dialogs.Boxes().size(), 2u);
    EXPECT_EQ(dialogs.Boxes()[0].text, "Save changes to project Untitled.lvx?");
    EXPECT_EQ(dialogs.Boxes()[0].caption, "Project has been changed");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(left.count(), 0);
    // After Cancel everything works as before, the enabling rule included.
    EXPECT_TRUE(w.UpdateCommandStates());
    EXPECT_TRUE(w.Button(command::BuildButton)->isEnabled());

    dialogs.Answer(BoxAnswer::No);
    w.OnCommand(command::Exit);
    // Lets queued leaving work run before the Left signal count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(left.count(), 1);
    EXPECT_TRUE(w.HasLeft());
    EXPECT_FALSE(w.isVisible());
}

// The project from Arguments sets the folder at Open; overwriting it afterwards shows that closing
// writes the project's folder back.
TEST_F(MainWizardTest, LeavingRemembersTheProjectsFolder) {
    const std::string project = dir.File("show.lvx");
    WriteProject(project, "Show", {dir.File("p.jpg")});
    state.Arguments = {project};
    CMainWizardDlg& w = Open();
    state.Folders.FirtProjectFolder = "/elsewhere";
    // The document is unmodified, so close asks nothing and succeeds.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(state.Folders.FirtProjectFolder, dir.path());
}

// Arguments are tried in order until one loads: notes.txt is no project, Night sky.lvx opens
// despite the space, and other.lvx is never reached.
TEST_F(MainWizardTest, TheProjectOnTheCommandLineOpens) {
    const std::string project = dir.File("Night sky.lvx");
    WriteProject(project, "Night", {dir.File("star.jpg")});
    const std::string other = dir.File("other.lvx");
    WriteProject(other, "Other", {dir.File("o.jpg")});
    // The first argument is no project; the second opens and the third is not tried.
    state.Arguments = {dir.File("notes.txt"), project, other};
    CMainWizardDlg& w = Open();
    EXPECT_EQ(Title(), "Glowmere - Night");
    EXPECT_EQ(w.Document().PathName, project);
    EXPECT_EQ(state.Folders.FirtProjectFolder, dir.path());
    EXPECT_TRUE(w.Button(command::BuildButton)->isEnabled());
    // The pages were given the project.
    EXPECT_EQ(Page(PagePictures).pictures, std::vector<std::string>{dir.File("star.jpg")});
    // The pictures page was never shown, so its m_bReload stays 1, pending its first show.
    EXPECT_EQ(Page(PagePictures).m_bReload, 1);
}

TEST_F(MainWizardTest, AnArgumentThatFailsToLoadIsPassedOver) {
    const std::string broken = dir.Write("broken.lvx", "not a project");
    const std::string project = dir.File("good.LVX");
    WriteProject(project, "Good", {dir.File("g.jpg")});
    state.Arguments = {broken, project};
    Open();
    EXPECT_EQ(Title(), "Glowmere - Good");
    // The document's own messages about the broken one.
    ASSERT_FALSE(dialogs.Boxes().empty());
    // Only the last box is checked; the other messages for broken.lvx come from the document.
    EXPECT_EQ(dialogs.Boxes().back().caption, "Unknown error loading");
}

TEST_F(MainWizardTest, TheRecentListHoldsFourProjectsNewestFirst) {
    CMainWizardDlg& w = Open();
    QMenu* file = w.FileMenu();
    // Lists the visible File menu actions in order, with "-" for each separator; hidden actions
    // are left out.
    const auto visibleTexts = [file] {
        std::vector<std::string> texts;
        for (QAction* action : file->actions()) {
            if (action->isVisible())
                texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        }
        return texts;
    };
    // Empty: neither "Recent File" nor its separator.
    const std::vector<std::string> empty = {"&New Project\tCtrl+N",
                                            "&Open Project\tCtrl+O",
                                            "&Save Project\tCtrl+S",
                                            "Save &As",
                                            "-",
                                            "&Test screen saver",
                                            "&Build screen saver\tF9",
                                            "Set as &Default screen saver",
                                            "-",
                                            "E&xit"};
    EXPECT_EQ(visibleTexts(), empty);

    std::vector<std::string> projects;
    for (const char* name : {"one", "two", "three", "four", "five"}) {
        projects.push_back(dir.File(std::string(name) + ".lvx"));
        WriteProject(projects.back(), name, {dir.File(std::string(name) + ".jpg")});
        dialogs.AcceptFile(projects.back());
        w.OnCommand(command::FileOpen);
    }
    // Drops the final Exit, then adds the four newest projects: i = 0 gives "&1" with five, i = 3
    // gives "&4" with two, so one, opened first, has fallen off; another separator and Exit close
    // the list.
    std::vector<std::string> expected(empty.begin(), empty.end() - 1);
    for (int i = 0; i < 4; ++i)
        expected.push_back("&" + std::to_string(i + 1) + " " +
                           projects[static_cast<size_t>(4 - i)]);
    expected.push_back("-");
    expected.push_back("E&xit");
    EXPECT_EQ(visibleTexts(), expected);
    EXPECT_EQ(state.RecentFiles.Entries(),
              (std::vector<std::string>{projects[4], projects[3], projects[2], projects[1]}));
    // The third entry opens "two".
    w.MenuAction(command::RecentFirst + 3)->trigger();
    EXPECT_EQ(Title(), "Glowmere - two");
}

// Ctrl+S on an untitled project with content opens the file dialog; the written file names the
// title because the saver name is empty, and becomes entry &1.
TEST_F(MainWizardTest, SavingPutsTheProjectFirstInTheRecentList) {
    CMainWizardDlg& w = Open();
    w.Document().Strings[FooterText] = "Footer only";
    w.Document().Modified = 1;
    const std::string path = dir.File("footer.lvx");
    dialogs.AcceptFile(path);
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(Title(), "Glowmere - footer.lvx");
    EXPECT_EQ(state.Folders.FirtProjectFolder, dir.path());
    ASSERT_NE(w.MenuAction(command::RecentFirst), nullptr);
    EXPECT_EQ(w.MenuAction(command::RecentFirst)->text().toStdString(), "&1 " + path);
}

TEST_F(MainWizardTest, CancellingTheUnsavedChangesQuestionKeepsTheRecentEntry) {
    const std::string project = dir.File("kept.lvx");
    WriteProject(project, "Kept", {dir.File("k.jpg")});
    state.RecentFiles.Add(project);
    CMainWizardDlg& w = Open();
    w.Document().Modified = 1;
    dialogs.Answer(BoxAnswer::Cancel);
    w.OnCommand(command::RecentFirst);
    EXPECT_EQ(state.RecentFiles.Entries(), std::vector<std::string>{project});
    EXPECT_EQ(Title(), "Glowmere - Untitled");
    // Answering No opens it without asking a second time.
    dialogs.Answer(BoxAnswer::No);
    w.OnCommand(command::RecentFirst);
    EXPECT_EQ(Title(), "Glowmere - Kept");
    // One box for the Cancel question and one for the No question; opening after No asks nothing
    // more.
    EXPECT_EQ(dialogs.Boxes().size(), 2u);
}

// Each Add puts its entry first, so gone, which was never written, is entry &1 and broken follows.
TEST_F(MainWizardTest, ARecentProjectThatIsGoneOrBrokenLeavesTheList) {
    const std::string gone = dir.File("gone.lvx");
    const std::string broken = dir.Write("broken.lvx", "garbage");
    state.RecentFiles.Add(broken);
    state.RecentFiles.Add(gone);
    CMainWizardDlg& w = Open();
    w.OnCommand(command::RecentFirst);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    // rfind at position 0 matches only at the start, so the text must begin with the path and a
    // line break, whatever follows.
    EXPECT_EQ(dialogs.Boxes()[0].text.rfind("Cannot open file " + gone + "\n", 0), 0u);
    EXPECT_EQ(dialogs.Boxes()[0].caption, gone);
    EXPECT_EQ(dialogs.Boxes()[0].icon, BoxIcon::Error);
    EXPECT_EQ(state.RecentFiles.Entries(), std::vector<std::string>{broken});
    EXPECT_EQ(w.MenuAction(command::RecentFirst)->text().toStdString(), "&1 " + broken);
    w.OnCommand(command::RecentFirst);
    EXPECT_TRUE(state.RecentFiles.Entries().empty());
    // broken.lvx also fails to load and is removed; with the list empty there is no RecentFirst
    // action at all.
    EXPECT_EQ(w.MenuAction(command::RecentFirst), nullptr);
}

TEST_F(MainWizardTest, AFailedOpenKeepsTheOpenProjectOnThePages) {
    const std::string project = dir.File("first.lvx");
    WriteProject(project, "First", {dir.File("1.jpg")});
    state.Arguments = {project};
    CMainWizardDlg& w = Open();
    ASSERT_EQ(Title(), "Glowmere - First");
    // An unchanged loads count after the failed open shows the pages were not reloaded.
    const int loads = Page(PagePictures).loads;
    dialogs.AcceptFile(dir.Write("bad.lvx", "ZERP210 and then nothing useful"));
    w.OnCommand(command::FileOpen);
    EXPECT_FALSE(dialogs.Boxes().empty());
    EXPECT_EQ(Title(), "Glowmere - First");
    EXPECT_EQ(w.Document().PathName, project);
    EXPECT_EQ(Page(PagePictures).loads, loads);
    EXPECT_EQ(Page(PagePictures).pictures, std::vector<std::string>{dir.File("1.jpg")});
    // Neither the project from the arguments nor the failed file joined the recent list.
    EXPECT_TRUE(state.RecentFiles.Entries().empty());
}

TEST_F(MainWizardTest, OnlyAWrittenFileRenamesTheProjectInSaveAs) {
    const std::string project = dir.File("orig.lvx");
    WriteProject(project, "", {dir.File("o.jpg")});
    state.Arguments = {project};
    CMainWizardDlg& w = Open();
    state.Folders.FirtProjectFolder = "/before";
    // Cancelled, then a failed dialog: title and folder stay.
    dialogs.CancelFiles();
    w.OnCommand(command::FileSaveAs);
    dialogs.FailFiles();
    w.OnCommand(command::FileSaveAs);
    EXPECT_EQ(Title(), "Glowmere - orig.lvx");
    EXPECT_EQ(state.Folders.FirtProjectFolder, "/before");
    // The cancelled dialog showed no box; only the failed one did.
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].caption, "Saving file error");
    // A folder that cannot be written: the document says so, the title stays.
    TempDir locked;
    ::chmod(locked.path().c_str(), 0500);
    // With mode 0500 the folder is readable but not writable, so writing copy.lvx fails; 0700 is
    // restored right after so the folder can be removed.
    dialogs.AcceptFile(locked.File("copy.lvx"));
    w.OnCommand(command::FileSaveAs);
    ::chmod(locked.path().c_str(), 0700);
    // Root ignores permission bits and may write the file anyway, so these checks run only for
    // other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(Title(), "Glowmere - orig.lvx");
        EXPECT_EQ(state.Folders.FirtProjectFolder, "/before");
    }
    // Written: the new name and folder.
    TempDir other;
    dialogs.AcceptFile(other.File("copy.lvx"));
    w.OnCommand(command::FileSaveAs);
    EXPECT_EQ(Title(), "Glowmere - copy.lvx");
    EXPECT_EQ(state.Folders.FirtProjectFolder, other.path());
}

TEST_F(MainWizardTest, AddFilesSendsEachFileToItsPages) {
    CMainWizardDlg& w = Open();
    state.Folders.FolderAccessed = "/start";
    TempDir media;
    const std::vector<std::string> chosen = {media.Write("photo.JPG", ""), media.Write("a.mp", ""),
                                             media.Write("clip.mov", ""), media.Write("b.png", ""),
                                             media.Write("anim.swf", "")};
    dialogs.Answer(FileDialogResult{FileDialogOutcome::Accepted, chosen});
    QTest::keyClick(&w, Qt::Key_F2);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    const FileDialogRequest& request = dialogs.Asked()[0].files;
    EXPECT_EQ(request.title, "Add files that are supported");
    EXPECT_EQ(request.initialFolder, "/start");
    EXPECT_TRUE(request.multiSelect);
    EXPECT_EQ(request.filters.front().description, "All supported file types");

    using Files = std::vector<std::vector<std::string>>;
    // Extensions match regardless of case: photo.JPG and b.png go to pictures, a.mp to both sound
    // and movies, clip.mov to movies, anim.swf to flash, each page getting one batch in the order
    // shown.
    EXPECT_EQ(Page(PagePictures).added, (Files{{chosen[3], chosen[0]}}));
    EXPECT_EQ(Page(PageSound).added, (Files{{chosen[1]}}));
    EXPECT_EQ(Page(PageMovies).added, (Files{{chosen[2], chosen[1]}}));
    EXPECT_EQ(Page(PageFlash).added, (Files{{chosen[4]}}));
    EXPECT_TRUE(Page(PageGeneral).added.empty());
    EXPECT_TRUE(Page(PageText).added.empty());
    EXPECT_EQ(state.Folders.FolderAccessed, media.path());
    // A cancelled dialog adds nothing and keeps the folder.
    dialogs.CancelFiles();
    w.OnCommand(command::AddFilesToo);
    // Still one batch: the cancelled dialog added nothing.
    EXPECT_EQ(Page(PagePictures).added.size(), 1u);
}

TEST_F(MainWizardTest, GatheringTakesShownPagesAndMarksChanges) {
    CMainWizardDlg& w = Open();
    // Only page 0 has been shown; the others have no window and are skipped.
    Page(PageGeneral).author = "Ann";
    Page(PageGeneral).m_bModified = 1;
    w.GatherPagesIntoDocument(true);
    EXPECT_EQ(w.Document().Strings[Author], "Ann");
    // The page's modified flag moves to the document and is cleared on the page; sound has no
    // window, so it is never asked to save.
    EXPECT_EQ(w.Document().Modified, 1);
    EXPECT_EQ(Page(PageGeneral).m_bModified, 0);
    EXPECT_EQ(Page(PageGeneral).saves, 1);
    EXPECT_EQ(Page(PageSound).saves, 0);
    // The text page, while shown, also gives the message being edited.
    QTest::keyClick(&w, Qt::Key_F7);
    w.GatherPagesIntoDocument(false);
    // With the text page shown, gathering also applies the message being edited, given as -1;
    // without the force flag, the unmodified general page is not saved again.
    EXPECT_EQ(Page(PageText).applied, std::vector<int>{-1});
    EXPECT_EQ(Page(PageGeneral).saves, 1);  // unchanged and not forced
}

// Every page receives the document's data, but only pages with a window reload their controls now;
// the rest keep m_bReload set until first shown.
TEST_F(MainWizardTest, ScatteringReloadsShownPagesAndLeavesTheRestForTheirFirstShow) {
    CMainWizardDlg& w = Open();
    QTest::keyClick(&w, Qt::Key_F4);
    const int shownLoads = Page(PagePictures).reloads;
    w.Document().Strings[Author] = "Bob";
    w.ScatterDocumentToPages();
    for (RecordingPage* page : pages)
        EXPECT_EQ(page->author, "Bob");
    // Shown pages reloaded their controls; the gate took the request.
    EXPECT_EQ(Page(PagePictures).reloads, shownLoads + 1);
    EXPECT_EQ(Page(PagePictures).m_bReload, 0);
    EXPECT_EQ(Page(PageSound).m_bReload, 1);
    EXPECT_FALSE(Page(PageSound).HasWindow());
    // Re-showing a page does not reload it; a first show does.
    QTest::keyClick(&w, Qt::Key_F3);
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(Page(PagePictures).reloads, shownLoads + 1);
    QTest::keyClick(&w, Qt::Key_F5);
    // F5 is the sound page's first show, which takes the pending reload and clears the flag.
    EXPECT_EQ(Page(PageSound).m_bReload, 0);
}

TEST_F(MainWizardTest, F1OpensTheHelpAtTheTopicOfThePageOrControl) {
    CMainWizardDlg& w = Open();
    QTest::keyClick(&w, Qt::Key_F4);
    // Two F1 presses on the pictures page open the two different anchors checked below; with Next
    // focused, a third anchor is used.
    QTest::keyClick(&w, Qt::Key_F1);
    QTest::keyClick(&w, Qt::Key_F1);
    w.Button(command::NextButton)->setFocus();
    QTest::keyClick(&w, Qt::Key_F1);
    ASSERT_EQ(opener.opened.size(), 3u);
    EXPECT_NE(opener.opened[0].find("/resources/help/vomr.html#context-18020"), std::string::npos)
        << opener.opened[0];
    EXPECT_EQ(opener.opened[0].rfind("file:///", 0), 0u);
    EXPECT_NE(opener.opened[1].find("#context-1800A"), std::string::npos);
    EXPECT_NE(opener.opened[2].find("#context-18026"), std::string::npos);
    // Every topic has its anchor in the page.
    const std::string page = testing::ReadFileBytes(
        std::string(std::getenv("GLOWMERE_SOURCE_DIR")) + "/resources/help/vomr.html");
    // Each listed topic must appear in the help file from GLOWMERE_SOURCE_DIR as an id built by
    // HelpAnchor.
    for (uint32_t context :
         {kHelpGeneralPage, kHelpPicturesPage, kHelpSoundPage, kHelpMoviesPage, kHelpTextPage,
          kHelpFlashPage, kHelpStart, kHelpWizardButtons, kHelpDateTimeTokens})
        EXPECT_NE(page.find("id=\"" + HelpAnchor(context) + "\""), std::string::npos) << context;
    EXPECT_NE(page.find("id=\"index\""), std::string::npos);
    // A control with a topic of its own.
    QTest::keyClick(&w, Qt::Key_F3);
    // Giving page 0 the footer text control's id and focus makes F1 use that control's topic
    // instead of the page's.
    SetControlId(&Page(PageGeneral), kFooterTextControl);
    Page(PageGeneral).setFocusPolicy(Qt::StrongFocus);
    Page(PageGeneral).setFocus();
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_NE(opener.opened.back().find("#context-80880464"), std::string::npos);
}

TEST_F(MainWizardTest, HelpThatCannotBeOpenedSaysSo) {
    CMainWizardDlg& w = Open();
    opener.answer = false;
    w.OnCommand(command::OnlineHelp);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].caption, "Help");
    EXPECT_NE(dialogs.Boxes()[0].text.find("vomr.html"), std::string::npos);

    // The launcher started, and found no browser only then: the box names the page.
    opener.answer = true;
    // With answer true nothing fails at once; the failure reported later through laterFailure adds
    // a box with the full path.
    QTest::keyClick(&w, Qt::Key_F1);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    ASSERT_TRUE(opener.laterFailure);
    opener.laterFailure();
    ASSERT_EQ(dialogs.Boxes().size(), 2u);
    EXPECT_EQ(dialogs.Boxes()[1].text, "The help pages could not be opened:\n" +
                                           std::string(std::getenv("GLOWMERE_SOURCE_DIR")) +
                                           "/resources/help/vomr.html");
}

TEST_F(MainWizardTest, WebCommandsOpenTheMakersPages) {
    CMainWizardDlg& w = Open();
    w.MenuAction(command::VisitWebsite)->trigger();
    w.OnCommand(command::WebPageHelp);
    w.OnCommand(command::WebPageMore);
    ASSERT_EQ(opener.opened.size(), 3u);
    EXPECT_EQ(opener.opened[0], "https://glowmere.example/");
    EXPECT_NE(opener.opened[1], opener.opened[2]);
    // An id that is no command returns false.
    EXPECT_FALSE(w.OnCommand(12345));
}

}  // namespace
}  // namespace glowmere
