// The project document: a new project's defaults, the name offered when saving,
// the File commands with the user's answers, and the notices about missing files.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "editor/document/kwel_doc.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "tests/support/forked.h"
#include "tests/support/process_stats.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/editor/document/document_fixtures.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::S;
using testing::TempDir;

// Each test gets a fresh temporary folder, a scripted dialog service and a document built on that
// service. TearDown fails the test if the service recorded a problem or if scripted answers were
// left unused, so each test must script exactly the dialogs it triggers.
class KwelDocTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // gtest streams the message only when the expectation fails, so front() is evaluated only
        // when Problems() is non-empty.
        EXPECT_TRUE(dialogs.Problems().empty()) << dialogs.Problems().front();
        EXPECT_EQ(dialogs.AnswersLeft(), 0u);
    }
    // Creates an empty file and returns its full path, for entries that must exist on disk.
    // dir.File only forms the path; the missing-file tests depend on that.
    std::string Touch(const std::string& name) { return dir.Write(name, ""); }

    TempDir dir;
    ScriptedDialogService dialogs;
    // Members are initialised in declaration order, so the document is built after the service it
    // is given.
    CKwelDoc doc{dialogs};
};

TEST_F(KwelDocTest, ANewProjectHoldsTheDefaults) {
    // Every setting a new project starts with; all others are 0.
    const std::vector<std::pair<int32_t S::*, int32_t>> nonZero = {
        {&S::FooterColor, 0xFFFFFF},
        {&S::FooterCharset, 255},
        {&S::FooterHeight, -29},
        {&S::PictureShuffle, 1},
        {&S::PictureTransitions, 1},
        {&S::PictureRandomPosition, 1},
        {&S::PictureDelay, 5},
        {&S::PictureTransitionTime, 5},
        {&S::PictureBgEndColor, 0xAAAAAA},
        {&S::PictureBgAngle, 45},
        {&S::MovieShuffle, 1},
        {&S::MovieTransitions, 1},
        {&S::MovieRandomPosition, 1},
        {&S::MovieBgSameAsPicture, 1},
        {&S::MovieDelay, 5},
        {&S::MovieTransitionTime, 5},
        {&S::MovieBgEndColor, 0xAAAAAA},
        {&S::MovieBgAngle, 45},
        {&S::FlashShuffle, 1},
        {&S::FlashTransitions, 1},
        {&S::FlashDelay, 5},
        {&S::FlashTransitionTime, 5},
        {&S::FlashScale, 1},
        {&S::FlashBgEndColor, 0xAAAAAA},
        {&S::FlashBgAngle, 45},
        {&S::FlashLastFrameTime, 3},
        {&S::MusicShuffle, 1},
        {&S::MusicPause, 4},
        {&S::TextShuffle, 1},
        {&S::TextsOn, 1},
    };
    // Every listed setting is zeroed and then the nonzero defaults are applied. A default the code
    // has that is missing from nonZero then shows up as a named difference.
    SaverSettings want;
    for (const auto& s : testing::AllSettings())
        want.*s.field = 0;
    for (const auto& [field, value] : nonZero)
        want.*field = value;

    // A used document goes back to them, but keeps its path and folders.
    doc.Settings.MusicPause = 60;
    doc.Strings[Author] = "Ann";
    doc.Strings[FooterFace] = "Courier";
    doc.PictureFiles = {"/a.jpg"};
    doc.TextEffects.push_back(CTxtEffect::CreateObject());
    doc.PathName = "/x/show.lvx";
    doc.FolderImage = "/pics";
    doc.Modified = 1;
    doc.LoadIncomplete = 0;
    doc.ResetProjectDefaults();

    // Comparing against "" makes a failure print each differing setting by name.
    EXPECT_EQ(testing::SettingsDifferences(doc.Settings, want), "");
    for (int i = 0; i < kSaverStringCount; ++i)
        EXPECT_EQ(doc.Strings[i], i == FooterFace ? "Arial" : "") << i;
    EXPECT_EQ(doc.ReservedText, "0");
    EXPECT_TRUE(doc.PictureFiles.empty() && doc.TextEffects.empty());
    // Compares all 10 bytes, trailing NULs included.
    EXPECT_EQ(std::string(doc.Magic.data(), 10), std::string("ZERP210\0\0\0", 10));
    EXPECT_EQ(doc.FormatVersion, 210);
    EXPECT_EQ(doc.LoadIncomplete, 1);
    EXPECT_EQ(doc.Modified, 0);
    EXPECT_EQ(doc.PathName, "/x/show.lvx");
    EXPECT_EQ(doc.FolderImage, "/pics");
}

TEST_F(KwelDocTest, FixExtensionOffersAProjectName) {
    struct Case {
        std::string path;
        std::string saverName;
        std::string offered;
    };
    // Rules seen in the cases: with no path, SaverName is used, else "Untitled". An existing
    // ".lvx" in any case is kept, and the saver name is ignored once a path exists. ".txt" is
    // replaced, but "my.show" keeps its ".show" and gains ".lvx", and a bare "lvx" gets an
    // extension added.
    const Case cases[] = {
        {"", "", "Untitled.lvx"},
        {"", "Beach", "Beach.lvx"},
        {"C:\\x\\show.txt", "Beach", "C:\\x\\show.lvx"},
        {"C:\\x\\show", "", "C:\\x\\show.lvx"},
        {"C:\\x\\SHOW.LVX", "", "C:\\x\\SHOW.LVX"},
        {"C:\\x\\my.show", "", "C:\\x\\my.show.lvx"},
        {"/home/ann/show.txt", "", "/home/ann/show.lvx"},
        // Characters, not bytes, count from the end.
        {"/home/ann/show.\xC3\xA9t\xC3\xA9", "", "/home/ann/show.lvx"},
        {"lvx", "", "lvx.lvx"},
    };
    for (const Case& c : cases) {
        doc.PathName = c.path;
        doc.Strings[SaverName] = c.saverName;
        // The message names the path so a failing case can be identified.
        EXPECT_EQ(doc.FixExtension(), c.offered) << c.path;
    }
}

TEST_F(KwelDocTest, SaveModifiedFollowsTheAnswer) {
    // Unmodified: returns 1 (go on) without asking anything.
    doc.Modified = 0;
    EXPECT_EQ(doc.SaveModified(), 1);
    EXPECT_TRUE(dialogs.Asked().empty());

    doc.Modified = 1;
    doc.Strings[SaverName] = "Beach";
    // Answers are used one per call: Cancel returns 0 (stop), No returns 1 (go on without saving).
    dialogs.Answer(BoxAnswer::Cancel).Answer(BoxAnswer::No);
    EXPECT_EQ(doc.SaveModified(), 0);
    EXPECT_EQ(doc.SaveModified(), 1);
    const auto boxes = dialogs.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    // The question names the file FixExtension offers, here SaverName plus ".lvx".
    EXPECT_EQ(boxes[0].text, "Save changes to project Beach.lvx?");
    EXPECT_EQ(boxes[0].caption, "Project has been changed");
    EXPECT_EQ(boxes[0].icon, BoxIcon::Warning);
    EXPECT_EQ(boxes[0].buttons, BoxButtons::YesNoCancel);
    EXPECT_EQ(boxes[0].owner, BoxOwner::MainWindow);

    // Yes on a project never saved asks for a name; cancelling that stops too.
    dialogs.Answer(BoxAnswer::Yes).CancelFiles();
    EXPECT_EQ(doc.SaveModified(), 0);
    EXPECT_EQ(doc.PathName, "");
    dialogs.Answer(BoxAnswer::Yes).FailFiles();
    EXPECT_EQ(doc.SaveModified(), 0);

    const std::string path = dir.File("beach.lvx");
    // An accepted name is saved to disk, becomes PathName and clears Modified.
    dialogs.Answer(BoxAnswer::Yes).AcceptFile(path);
    EXPECT_EQ(doc.SaveModified(), 1);
    EXPECT_EQ(doc.PathName, path);
    EXPECT_EQ(doc.Modified, 0);
    EXPECT_TRUE(FileExists(path));
}

TEST_F(KwelDocTest, SaveAsAsksForTheProjectFile) {
    std::vector<std::string> recent;
    // The recent-files hook must be called once, only on the successful save, with the new path.
    doc.AddToRecentFiles = [&](const std::string& p) { recent.push_back(p); };
    doc.ProjectFolder = dir.path();
    doc.PathName = dir.File("old.lvx");
    doc.Modified = 0;

    dialogs.CancelFiles();
    // Cancel and dialog failure return different codes, and both leave PathName alone.
    EXPECT_EQ(doc.SaveProjectAs(), CKwelDoc::kNameCancelled);
    EXPECT_EQ(doc.PathName, dir.File("old.lvx"));
    dialogs.FailFiles();
    EXPECT_EQ(doc.SaveProjectAs(), CKwelDoc::kDialogFailed);
    const std::string path = dir.File("new.lvx");
    dialogs.AcceptFile(path);
    EXPECT_EQ(doc.SaveProjectAs(), CKwelDoc::kSaved);
    EXPECT_EQ(doc.PathName, path);
    EXPECT_EQ(recent, std::vector<std::string>{path});

    // The first request (the cancelled one) is checked. initialFolder equals dir.path(), which is
    // both ProjectFolder and the folder of the current file.
    const FileDialogRequest& asked = dialogs.Asked()[0].files;
    EXPECT_EQ(asked.mode, FileDialogMode::Save);
    EXPECT_EQ(asked.title, "Save As");
    EXPECT_EQ(asked.initialName, "old.lvx");
    EXPECT_EQ(asked.initialFolder, dir.path());
    EXPECT_EQ(asked.defaultExtension, "lvx");
    ASSERT_EQ(asked.filters.size(), 2u);
    EXPECT_EQ(asked.filters[0].description, "VOMR Project (*.lvx)");
    EXPECT_EQ(asked.filters[0].patterns, "*.lvx");
    EXPECT_EQ(asked.filters[1].description, "All Files (*.*)");
    EXPECT_EQ(asked.filters[1].patterns, "*.*");
    EXPECT_TRUE(asked.promptOverwrite);
    EXPECT_FALSE(asked.multiSelect);
}

TEST_F(KwelDocTest, AnUnchangedProjectWithAPathIsNotWrittenAgain) {
    doc.PathName = dir.File("never.lvx");
    doc.Modified = 0;
    // Clean and already named: SaveProject reports kSaved without creating the file.
    EXPECT_EQ(doc.SaveProject(), CKwelDoc::kSaved);
    EXPECT_FALSE(FileExists(doc.PathName));
}

TEST_F(KwelDocTest, AFailedWriteKeepsTheOldFileAndTheChanges) {
    const std::string path = dir.Write("show.lvx", "OLD");
    doc.PathName = path;
    // A 4000-character name makes the output surely pass the 100-byte limit below, so the write
    // fails part-way.
    doc.Strings[SaverName] = std::string(4000, 'n');
    doc.Modified = 1;
    // Files may grow no larger than 100 bytes: the write fails part-way.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process. Ignoring it
    // makes the write fail with an error instead.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = doc.SaveProject();
    // The limit and the handler are restored before any check, so later writes by this process are
    // not cut short.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_EQ(result, CKwelDoc::kWriteFailed);
    // The old content is intact and the folder still holds a single file, so the failed save left
    // no partial or temporary file beside it.
    EXPECT_EQ(ReadFileBytes(path), "OLD");
    EXPECT_EQ(doc.Modified, 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
    const auto boxes = dialogs.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Saving file error");
    EXPECT_EQ(boxes[0].icon, BoxIcon::Error);
    EXPECT_NE(boxes[0].text.find(path), std::string::npos);

    // A save as to a place that cannot be written keeps the old name too.
    dialogs.AcceptFile(dir.File("no/such/folder/x.lvx"));
    // The target folder does not exist: the write fails, PathName stays at the previous path and
    // Modified stays 1.
    EXPECT_EQ(doc.SaveProjectAs(), CKwelDoc::kWriteFailed);
    EXPECT_EQ(doc.PathName, path);
    EXPECT_EQ(doc.Modified, 1);
}

// A project file without its owner's write permission is not replaced, whoever
// saves (root too): the box says why, and Save As is offered.
TEST_F(KwelDocTest, AReadOnlyProjectIsNotWrittenAndSaveAsIsOffered) {
    const std::string path = dir.Write("show.lvx", "OLD");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    doc.PathName = path;
    doc.Modified = 1;
    // The box text must end with the path and the system's error text.
    const std::string why = path + ": Permission denied";

    dialogs.CancelFiles();
    // After the error box, SaveProject offers Save As; cancelling that chooser returns
    // kNameCancelled.
    EXPECT_EQ(doc.SaveProject(), CKwelDoc::kNameCancelled);
    EXPECT_EQ(ReadFileBytes(path), "OLD");
    EXPECT_EQ(doc.PathName, path);
    EXPECT_EQ(doc.Modified, 1);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    // Compared exactly, so the box text must stay byte for byte as written here.
    EXPECT_EQ(dialogs.Boxes()[0].text,
              "Cannnot save file.\rPlease check file name or screen saver name.\n\n" + why);
    EXPECT_EQ(dialogs.Boxes()[0].caption, "Saving file error");
    // Asked() counts message boxes and choosers together: entry 0 is the error box and entry 1 the
    // Save As chooser.
    ASSERT_EQ(dialogs.Asked().size(), 2u);
    EXPECT_EQ(dialogs.Asked()[1].files.mode, FileDialogMode::Save);

    // Save As onto it fails the same way; under another name the project is saved.
    dialogs.AcceptFile(path);
    // Choosing the same read-only file in Save As fails, with the same reason in the box.
    EXPECT_EQ(doc.SaveProjectAs(), CKwelDoc::kWriteFailed);
    EXPECT_EQ(ReadFileBytes(path), "OLD");
    EXPECT_NE(dialogs.Boxes().back().text.find(why), std::string::npos);
    const std::string other = dir.File("copy.lvx");
    dialogs.AcceptFile(other);
    // The box again, then the chooser: the new name takes the project.
    EXPECT_EQ(doc.SaveProject(), CKwelDoc::kSaved);
    EXPECT_EQ(doc.PathName, other);
    EXPECT_EQ(ReadFileBytes(other).substr(0, 7), "ZERP210");
    EXPECT_EQ(ReadFileBytes(path), "OLD");
}

TEST_F(KwelDocTest, SavingKeepsPermissionsAndWritesThroughALink) {
    const std::string real = dir.Write("real.lvx", "OLD");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    const std::string link = dir.File("link.lvx");
    // PathName is the link, not the file it points to.
    std::filesystem::create_symlink(real, link);
    doc.PathName = link;
    doc.Modified = 1;
    ASSERT_EQ(doc.SaveProject(), CKwelDoc::kSaved);
    // The link is still a link, and the target has new content with its 0640 mode kept. The save
    // must write through the link rather than put a new file in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(real).substr(0, 7), "ZERP210");
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(KwelDocTest, OpenAndNewAskFirstAndKeepTheProjectWhenStopped) {
    const std::string saved = dir.File("saved.lvx");
    doc.PathName = saved;
    doc.Strings[SaverName] = "saved";
    doc.ProjectFolder = dir.path();
    doc.Modified = 1;
    // A project named "saved" is written to disk, then changed in memory and marked modified.
    ASSERT_EQ(doc.SaveProject(), CKwelDoc::kSaved);
    doc.Strings[SaverName] = "changed";
    doc.Modified = 1;

    // Cancel on the save question stops before any chooser. No goes on to the chooser, and
    // cancelling that also returns 0 and keeps the project in memory.
    dialogs.Answer(BoxAnswer::Cancel);
    EXPECT_EQ(doc.OpenProject(), 0);
    dialogs.Answer(BoxAnswer::No).CancelFiles();
    EXPECT_EQ(doc.OpenProject(), 0);
    EXPECT_EQ(doc.Strings[SaverName], "changed");
    // Entry 2 is the open chooser: entries 0 and 1 are the two save questions.
    const FileDialogRequest& asked = dialogs.Asked()[2].files;
    EXPECT_EQ(asked.mode, FileDialogMode::Open);
    EXPECT_EQ(asked.title, "Open");
    EXPECT_EQ(asked.initialName, "");
    EXPECT_EQ(asked.initialFolder, dir.path());
    EXPECT_TRUE(asked.fileMustExist);

    // A file that cannot be read: no message, nothing changes.
    dialogs.Answer(BoxAnswer::No);
    // The unsaved-changes question still comes first (answered No). The unreadable file then
    // returns 0 and leaves name and path as they were.
    EXPECT_EQ(doc.OpenProjectFile(dir.File("missing.lvx")), 0);
    EXPECT_EQ(doc.Strings[SaverName], "changed");
    EXPECT_EQ(doc.PathName, saved);

    dialogs.Answer(BoxAnswer::No).AcceptFile(saved);
    // Opening the saved file replaces the in-memory project and clears Modified.
    EXPECT_EQ(doc.OpenProject(), 1);
    EXPECT_EQ(doc.Strings[SaverName], "saved");
    EXPECT_EQ(doc.Modified, 0);

    doc.Modified = 1;
    dialogs.Answer(BoxAnswer::No);
    // NewProject clears the path and strings but keeps ProjectFolder.
    EXPECT_EQ(doc.NewProject(), 1);
    EXPECT_EQ(doc.PathName, "");
    EXPECT_EQ(doc.Strings[SaverName], "");
    EXPECT_EQ(doc.ProjectFolder, dir.path());
}

// What is no project file is refused without waiting on it or reading it whole:
// a FIFO is a file that cannot be opened, a huge or junk file is no project. Each
// load ends in its box (a hang is killed at the limit), takes little memory, and
// leaves the open project as it was.
TEST_F(KwelDocTest, AFifoOrAHugeFileIsRefusedQuicklyAndSmall) {
    doc.PathName = dir.File("open.lvx");
    doc.Strings[SaverName] = "open";
    // The open project is written so it has a name and a file that must survive each refused load.
    ASSERT_EQ(doc.WriteProjectFile(), 1);
    const std::string fifo = dir.File("x.lvx");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zeros = dir.File("y.lvx");
    // truncate extends the empty files to 300 MiB and 200 MiB without writing data.
    ASSERT_EQ(::truncate(dir.Write("y.lvx", "").c_str(), off_t{300} << 20), 0);
    const std::string junk = dir.File("z.lvx");
    ASSERT_EQ(::truncate(dir.Write("z.lvx", "").c_str(), off_t{200} << 20), 0);

    const std::string notAProject = "This is not Glowmere project";
    const std::string cannotLoad = "Cannot load this project\ndue to unknown error\n";
    struct Case {
        std::string path;
        std::vector<std::string> boxes;
    };
    // Each case lists the box texts expected, in order.
    const Case cases[] = {
        {fifo, {"Cannot open file"}},
        {zeros, {notAProject, cannotLoad}},  // over the size limit
        {junk, {notAProject, cannotLoad}},   // under it: refused by its first bytes
    };
    // 100 MiB in KiB (102400), the most the resident set may grow during one load.
    constexpr long kMaxGrowthKb = 100 * 1024;
    for (const Case& c : cases) {
        // Each load runs through RunForked with a 30-second limit. Its result is a bit mask, 0
        // only when all four checks pass: 1 the load was not refused, 2 wrong boxes, 4 memory grew
        // too much or could not be read, 8 the open project changed.
        const int outcome = testing::RunForked(
            [&] {
                const long before = testing::ProcessStatusKb(::getpid(), "VmRSS");
                const int loaded = doc.OpenProjectFile(c.path);
                const long peak = testing::ProcessStatusKb(::getpid(), "VmHWM");
                std::vector<std::string> texts;
                for (const MessageBoxRequest& box : dialogs.Boxes())
                    texts.push_back(box.text);
                return (loaded == 0 ? 0 : 1) | (texts == c.boxes ? 0 : 2) |
                       (before > 0 && peak - before < kMaxGrowthKb ? 0 : 4) |
                       (doc.Strings[SaverName] == "open" ? 0 : 8);
            },
            std::chrono::seconds(30));
        EXPECT_EQ(outcome, 0) << c.path;
    }
    // In this process too, for the box's caption: the file that was named.
    EXPECT_EQ(doc.OpenProjectFile(fifo), 0);
    // Exactly one box here shows that the boxes recorded in the runs above did not reach this
    // process's service.
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    // The box's caption is the path that was given.
    EXPECT_EQ(dialogs.Boxes()[0].caption, fifo);
    EXPECT_EQ(doc.PathName, dir.File("open.lvx"));
}

TEST_F(KwelDocTest, AProjectNamedRelativeToTheCurrentFolderIsKeptByItsFullPath) {
    doc.PathName = dir.File("rel.lvx");
    doc.PictureFiles = {Touch("a.jpg")};
    doc.Modified = 1;
    ASSERT_EQ(doc.SaveProject(), CKwelDoc::kSaved);

    const auto here = std::filesystem::current_path();
    // The current folder is process-wide, so it is restored before the ASSERT, which could
    // otherwise return early and leave the process in the temporary folder.
    std::filesystem::current_path(dir.path());
    CKwelDoc opened(dialogs);
    const int result = opened.OpenProjectFile("rel.lvx");
    std::filesystem::current_path(here);
    ASSERT_EQ(result, 1);
    // The relative name is stored as a full path, and the picture entry read back is a full path
    // as well.
    EXPECT_EQ(opened.PathName, dir.File("rel.lvx"));
    EXPECT_EQ(opened.PictureFiles, std::vector<std::string>{dir.File("a.jpg")});
}

class MissingFilesTest : public KwelDocTest {
  protected:
    // Pictures p0 (there), p1 (missing); sounds there; movies m0 (missing), m1.
    void SetUp() override {
        // p1.jpg and m0.avi are only named, never created, so they are the missing entries.
        doc.PictureFiles = {Touch("p0.jpg"), dir.File("p1.jpg")};
        doc.SoundFiles = {Touch("s.mid")};
        doc.MovieFiles = {dir.File("m0.avi"), Touch("m1.avi")};
    }
};

TEST_F(MissingFilesTest, EachMissingFileIsOfferedPictureFirst) {
    // Two accepting answers with the box unticked: each missing entry is removed after its own
    // notice, the picture before the movie. The existing sound and other files are never offered.
    dialogs.Answer(NoticeResult{true, false}).Answer(NoticeResult{true, false});
    doc.RemoveMissingFiles();
    const auto notices = dialogs.Notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].title, dir.File("p1.jpg"));
    EXPECT_EQ(notices[1].title, dir.File("m0.avi"));
    EXPECT_EQ(notices[0].text, "Can't open file\nInvalid file data or unsupported type\n");
    EXPECT_TRUE(notices[0].checkBoxEnabled);
    EXPECT_EQ(doc.PictureFiles, std::vector<std::string>{dir.File("p0.jpg")});
    EXPECT_EQ(doc.MovieFiles, std::vector<std::string>{dir.File("m1.avi")});
}

TEST_F(MissingFilesTest, TickingTheBoxRemovesTheRestWithoutAsking) {
    // One answer, accepted with the box ticked: p1 goes after its notice and m0 goes without one.
    dialogs.Answer(NoticeResult{true, true});
    doc.RemoveMissingFiles();
    EXPECT_EQ(dialogs.Notices().size(), 1u);
    EXPECT_EQ(doc.PictureFiles.size(), 1u);
    EXPECT_EQ(doc.MovieFiles.size(), 1u);
}

TEST_F(MissingFilesTest, ClosingTheNoticeKeepsTheEntryAndIgnoresTheBox) {
    // A closed notice (false) keeps p1 even though the box is ticked, and the tick does not carry
    // over: m0 still gets its own notice and is removed.
    dialogs.Answer(NoticeResult{false, true}).Answer(NoticeResult{true, false});
    doc.RemoveMissingFiles();
    EXPECT_EQ(dialogs.Notices().size(), 2u);
    EXPECT_EQ(doc.PictureFiles.size(), 2u);
    EXPECT_EQ(doc.MovieFiles.size(), 1u);
}

TEST_F(MissingFilesTest, TheBoxIsDisabledForAListOfOneEntry) {
    doc.PictureFiles = {dir.File("gone.jpg")};
    doc.MovieFiles = {Touch("m1.avi")};
    doc.FlashFiles = {dir.File("gone.swf"), dir.File("gone2.swf")};
    // Three answers for three notices: gone.jpg, alone in its list, then the two flash entries
    // taken from the end of their list.
    dialogs.Answer(NoticeResult{true, false}).Answer(NoticeResult{true, false});
    dialogs.Answer(NoticeResult{true, false});
    doc.RemoveMissingFiles();
    const auto notices = dialogs.Notices();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_FALSE(notices[0].checkBoxEnabled);
    EXPECT_TRUE(notices[1].checkBoxEnabled);   // gone2.swf, of two
    // Once gone2.swf is removed, gone.swf is alone, so its box is disabled again.
    EXPECT_FALSE(notices[2].checkBoxEnabled);  // gone.swf, now alone
    EXPECT_TRUE(doc.FlashFiles.empty());
}

TEST_F(MissingFilesTest, ALoadOffersTheMissingFilesOfTheLoadedProject) {
    // The project is saved with its missing entries and loaded into a fresh document. The ticked
    // answer removes every missing entry during the load, and Modified remains 0.
    doc.PathName = dir.File("missing.lvx");
    doc.Modified = 1;
    ASSERT_EQ(doc.SaveProject(), CKwelDoc::kSaved);
    dialogs.Answer(NoticeResult{true, true});
    CKwelDoc opened(dialogs);
    ASSERT_EQ(opened.OpenProjectFile(doc.PathName), 1);
    EXPECT_EQ(opened.PictureFiles, std::vector<std::string>{dir.File("p0.jpg")});
    EXPECT_EQ(opened.MovieFiles, std::vector<std::string>{dir.File("m1.avi")});
    EXPECT_EQ(opened.Modified, 0);
}

// Checks the test double itself, which the fixture's TearDown relies on.
TEST(ScriptedDialogService, ReportsQuestionsItHadNoAnswerFor) {
    ScriptedDialogService dialogs;
    dialogs.AcceptFile("/a");
    // A Yes/No question with no scripted answer returns No and records a problem; the scripted
    // file answer is not used up by a message box.
    EXPECT_EQ(dialogs.MessageBox({"?", "c", BoxIcon::Question, BoxButtons::YesNo}), BoxAnswer::No);
    // An Ok-only box needs no script and records no problem.
    EXPECT_EQ(dialogs.MessageBox({"!", "c", BoxIcon::Error, BoxButtons::Ok}), BoxAnswer::Ok);
    EXPECT_EQ(dialogs.Problems().size(), 1u);
    // The file answer is still waiting, so one answer is left.
    EXPECT_EQ(dialogs.AnswersLeft(), 1u);
    EXPECT_EQ(dialogs.ChooseFiles({}).paths, std::vector<std::string>{"/a"});
    // An unscripted colour chooser returns no value and records a second problem.
    EXPECT_FALSE(dialogs.ChooseColor({}).has_value());
    EXPECT_EQ(dialogs.Problems().size(), 2u);
    // Asked() counts every request of any kind: two boxes and two choosers.
    EXPECT_EQ(dialogs.Asked().size(), 4u);
}

}  // namespace
}  // namespace glowmere
