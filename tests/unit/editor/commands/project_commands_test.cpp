// The File commands without a window: Save and Save As by what the user and the
// disk answer, the remembered folders carried into a saved project and back out of
// an opened one, a recent project by what its file holds, and the project named
// on the command line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "editor/commands/project_commands.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "tests/support/expect_box.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::FileExists;

struct Editor {
    Editor() : doc(dialogs), commands(doc, state, dialogs) {}
    ~Editor() {
        EXPECT_TRUE(dialogs.Problems().empty()) << dialogs.Problems().front();
        EXPECT_EQ(dialogs.AnswersLeft(), 0u);
    }

    EditorState state;
    ScriptedDialogService dialogs;
    CKwelDoc doc;
    ProjectCommands commands;
};

class ProjectCommandsTest : public ::testing::Test {
  protected:
    // A project file with a footer, so that it has content.
    std::string WriteProject(const std::string& name) {
        ScriptedDialogService quiet;
        CKwelDoc doc(quiet);
        doc.Strings[FooterText] = "Good night";
        doc.PathName = dir.File(name);
        EXPECT_EQ(doc.WriteProjectFile(), 1);
        return doc.PathName;
    }

    testing::TempDir dir;
};

TEST_F(ProjectCommandsTest, SaveByWhatTheUserAndTheDiskAnswer) {
    const struct {
        const char* name;
        bool hasContent;
        std::function<void(ScriptedDialogService&)> answer;
        bool saved;
        std::string box;
    } cases[] = {
        {"an empty project", false, [](ScriptedDialogService&) {}, false, "The project is empty"},
        {"a name chosen", true,
         [&](ScriptedDialogService& d) { d.AcceptFile(dir.File("chosen.lvx")); }, true, ""},
        {"the dialog cancelled", true, [](ScriptedDialogService& d) { d.CancelFiles(); }, false,
         ""},
        {"the dialog failed", true, [](ScriptedDialogService& d) { d.FailFiles(); }, false,
         "Cannnot save file.\rPlease check file name or screen saver name."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        e.doc.Strings[FooterText] = "Good night";
        e.state.Folders.FirtProjectFolder = "/before";
        c.answer(e.dialogs);
        EXPECT_EQ(e.commands.Save(c.hasContent), c.saved);
        testing::ExpectBox(e.dialogs, c.box);
        EXPECT_EQ(FileExists(dir.File("chosen.lvx")), c.saved);
        // Only a written file moves the project's folder.
        EXPECT_EQ(e.state.Folders.FirtProjectFolder, c.saved ? dir.path() : "/before");
        // An empty project is not even given a name.
        EXPECT_EQ(e.dialogs.Asked().front().kind, c.hasContent
                                                      ? ScriptedDialogService::Kind::ChooseFiles
                                                      : ScriptedDialogService::Kind::MessageBox);
        ::unlink(dir.File("chosen.lvx").c_str());
    }
}

// The dialogs start in the remembered project folder; the folders the pages last
// used go into the saved project and come back to an editor that opens it.
TEST_F(ProjectCommandsTest, RememberedFoldersTravelWithTheProject) {
    const std::string path = dir.File("show.lvx");
    {
        Editor e;
        e.doc.Strings[FooterText] = "Good night";
        e.state.Folders.FirtProjectFolder = dir.path();
        e.state.Folders.FolderImage = "/pictures";
        e.state.Folders.FolderMovies = "/movies";
        e.dialogs.AcceptFile(path);
        ASSERT_TRUE(e.commands.SaveAs(true));
        EXPECT_EQ(e.dialogs.Asked().at(0).files.initialFolder, dir.path());
    }
    Editor e;
    e.state.Folders.FirtProjectFolder = dir.path();
    e.dialogs.AcceptFile(path);
    ASSERT_TRUE(e.commands.Open());
    EXPECT_EQ(e.dialogs.Asked().at(0).files.initialFolder, dir.path());
    EXPECT_EQ(e.state.Folders.FolderImage, "/pictures");
    EXPECT_EQ(e.state.Folders.FolderMovies, "/movies");
    EXPECT_EQ(e.state.RecentFiles.Entries().at(0), path);
    EXPECT_EQ(e.doc.Strings[FooterText], "Good night");

    // Nothing chosen: the open project stays.
    e.dialogs.CancelFiles();
    EXPECT_FALSE(e.commands.Open());
    EXPECT_EQ(e.doc.PathName, path);
}

TEST_F(ProjectCommandsTest, ARecentProjectByWhatItsFileHolds) {
    using Outcome = ProjectCommands::RecentOutcome;
    const std::string good = WriteProject("good.lvx");
    const std::string broken = dir.Write("broken.lvx", "no project at all");
    const struct {
        const char* name;
        std::string entry;
        size_t index;
        // The open project has unsaved changes, and the user cancels the question.
        bool keepOpenProject;
        Outcome outcome;
        bool entryStays;
    } cases[] = {
        {"a file that is gone", dir.File("gone.lvx"), 0, false, Outcome::Unreadable, false},
        {"a file that is no project", broken, 0, false, Outcome::LoadFailed, false},
        {"the open project kept", good, 0, true, Outcome::Kept, true},
        {"a project", good, 0, false, Outcome::Loaded, true},
        {"no such entry", good, 1, false, Outcome::NoEntry, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        e.state.RecentFiles.Add(c.entry);
        if (c.keepOpenProject) {
            e.doc.Modified = 1;
            e.dialogs.Answer(BoxAnswer::Cancel);
        }
        EXPECT_EQ(e.commands.OpenRecent(c.index), c.outcome);
        EXPECT_EQ(e.state.RecentFiles.Entries().size(), c.entryStays ? 1u : 0u);
        EXPECT_EQ(e.doc.PathName, c.outcome == Outcome::Loaded ? good : "");
        EXPECT_EQ(e.state.Folders.FirtProjectFolder,
                  c.outcome == Outcome::Loaded ? dir.path() : "");
        if (c.outcome == Outcome::Unreadable) {
            const auto box = testing::ExpectBox(
                e.dialogs, "Cannot open file " + c.entry + "\nNo such file or directory");
            EXPECT_EQ(box->caption, c.entry);
        }
    }
}

TEST_F(ProjectCommandsTest, TheFirstProjectOnTheCommandLineThatLoadsOpens) {
    const std::string good = WriteProject("good.lvx");
    Editor e;
    e.state.Arguments = {"--verbose", good + ".txt", dir.File("missing.lvx"), good,
                         WriteProject("later.lvx")};
    EXPECT_TRUE(e.commands.OpenFromCommandLine());
    EXPECT_EQ(e.doc.PathName, good);
    EXPECT_EQ(e.state.Folders.FirtProjectFolder, dir.path());

    Editor none;
    none.state.Arguments = {"notes.txt", dir.File("missing.lvx")};
    EXPECT_FALSE(none.commands.OpenFromCommandLine());
    EXPECT_EQ(none.doc.PathName, "");
}

// A project named on the command line that cannot be opened is named, with the
// system's reason, and the editor goes on as without it.
TEST_F(ProjectCommandsTest, AProjectOnTheCommandLineThatCannotBeOpenedIsNamed) {
    const std::string folder = dir.File("folder.lvx");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string fifo = dir.File("fifo.lvx");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string locked = WriteProject("locked.lvx");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {dir.File("nothere.lvx"), "No such file or directory"},
        {dir.File("nothere/x.lvx"), "No such file or directory"},
        {folder, "Is a directory"},
        {fifo, "Not a regular file"},
        {locked, "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.path == locked && ::geteuid() == 0)
            continue;  // root reads it anyway
        Editor e;
        e.state.Arguments = {c.path};
        EXPECT_FALSE(e.commands.OpenFromCommandLine());
        const auto box = testing::ExpectBox(e.dialogs, "Cannot open file " + c.path + "\n" + c.why);
        EXPECT_EQ(box->caption, c.path);
        EXPECT_EQ(box->icon, BoxIcon::Error);
        EXPECT_EQ(e.doc.PathName, "");
    }
}

}  // namespace
}  // namespace glowmere
