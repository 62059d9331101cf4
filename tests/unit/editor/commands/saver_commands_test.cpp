// Build, Test and Set as default without a window: what each writes, what the
// progress windows show and when, the previews paused and resumed around every
// write, and every way a command ends without a saver: the output dialog
// cancelled, an old file kept, a name that cannot be made, the project's own file,
// no room, no runtime, a string past the format's limit, Cancel during the write,
// no private folder, a test saver that does not start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "editor/build/build_decisions.h"
#include "editor/commands/saver_commands.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "platform/system/desktop_screen_saver.h"
#include "platform/system/saver_install_folder.h"
#include "tests/support/expect_box.h"
#include "tests/support/saver_read_back.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_home.h"
#include "tests/unit/editor/commands/command_fakes.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"

namespace glowmere {
namespace {

using testing::FakeWindow;
using testing::FileExists;
using testing::ReadFileBytes;
using Lines = std::vector<std::string>;

std::string Jpeg(int w, int h) {
    const std::vector<uint8_t> bytes = fixtures::MakeJpeg(fixtures::MakePattern(w, h));
    return std::string(bytes.begin(), bytes.end());
}

// One editor's commands over a project with one picture, saving through a window
// of fakes; the boxes go into the window's events.
struct Editor {
    // The dialogs log into the window's events, so boxes and window actions land in one list that
    // the tests compare whole. Members start in declaration order, so window must stay declared
    // before dialogs and commands, which are handed its parts.
    Editor(RuntimeStub& runtime, const std::string& picture)
        : dialogs(window.events), doc(dialogs), commands(doc, folders, dialogs, window) {
        commands.SetRuntimeProgram(&runtime);
        doc.Strings[SaverName] = "Holiday";
        doc.PictureFiles = {picture};
    }
    // A test fails here if the dialogs logged a problem or a scripted answer was never asked for.
    // The message reads the first problem, and gtest builds it only when the expectation fails.
    ~Editor() {
        EXPECT_TRUE(dialogs.Problems().empty()) << dialogs.Problems().front();
        EXPECT_EQ(dialogs.AnswersLeft(), 0u);
    }

    FakeWindow window;
    testing::LoggingDialogs dialogs;
    CKwelDoc doc;
    RememberedFolders folders;
    SaverCommands commands;
};

// Each test gets a temporary home, a folder with one picture, a runtime of 2048 bytes and a
// runtime with no bytes at all.
class SaverCommandsTest : public TempHome {
  protected:
    testing::TempDir dir;
    const std::string picture = dir.Write("a.jpg", Jpeg(16, 16));
    std::string runtimeBytes = std::string(2048, 'R');
    // The stub points into runtimeBytes, which is declared just above it and so already holds its
    // bytes when the stub is made.
    MemoryRuntimeStub runtime{runtimeBytes.data(), runtimeBytes.size()};
    // No data and zero length: the commands report this as the screen saver program missing from
    // the editor.
    MemoryRuntimeStub missing{nullptr, 0};
};

TEST_F(SaverCommandsTest, BuildWritesTheSaverAndListsEveryStep) {
    Editor e(runtime, picture);
    const std::string out = dir.File("Show.scr");
    // Scripts the output dialog to return out; no box is scripted, since the file does not exist
    // yet.
    e.dialogs.AcceptFile(out);
    EXPECT_EQ(e.commands.ChooseOutputAndBuild(), out);

    EXPECT_EQ(e.doc.Strings[OutputPath], out);
    // Storing the chosen output path in the project marks it modified.
    EXPECT_EQ(e.doc.Modified, 1);
    const testing::SaverReadBack saver(out);
    ASSERT_EQ(saver.result, ArcOk);
    EXPECT_EQ(saver.reader.GetFileCount(), 1);
    // The expected size line is the file's size divided by 1024 in whole numbers: a saver of 5000
    // bytes shows "4 Kb".
    struct stat info {};
    ASSERT_EQ(::stat(out.c_str(), &info), 0);
    ASSERT_NE(e.window.build, nullptr);
    EXPECT_EQ(e.window.build->Lines(),
              (Lines{"Preparing file list", "Converting file script", "Saving a.jpg",
                     "Screen saver sucessfully created",
                     "Screen saver size: " + std::to_string(info.st_size / 1024) + " Kb",
                     "Job Completed!"}));
    // The writer's end turned Cancel into OK once, before the command's own lines.
    EXPECT_EQ(e.window.build->Done(), 1);
    EXPECT_FALSE(e.window.build->minimised);
    // The previews pause before the progress window opens and resume once the command is done.
    EXPECT_EQ(e.window.events, (Lines{"pause", "build progress", "resume"}));

    // Over the saver built: Yes replaces it, and the chosen file's folder is
    // remembered for the next dialog.
    e.dialogs.AcceptFile(out).Answer(BoxAnswer::Yes);
    EXPECT_EQ(e.commands.ChooseOutputAndBuild(), out);
    EXPECT_EQ(e.folders.ScrnSaverFolder, dir.path());
    // The replace prompt is this editor's first box, since the first build showed none.
    EXPECT_EQ(e.dialogs.Boxes().at(0).text, "Output file already exists.\nReplace existing file?");
    EXPECT_EQ(testing::SaverReadBack(out).result, ArcOk);
}

// Each case arranges one way for the build to stop and checks the same things: no saver, the file
// as it was, the previews resumed last, and, where a progress window opened, its last line.
TEST_F(SaverCommandsTest, BuildsThatMakeNoSaverLeaveNoFile) {
    struct Case {
        const char* name;
        std::string output;
        std::function<void(Editor&)> arrange;
        std::string box;
        // Empty: no progress window was shown.
        std::string lastLine;
        bool minimised;
    };
    const std::string linkToPicture = dir.File("Picture.scr");
    // A link named like a saver that leads to the project's picture, so the ".scr" name check
    // alone cannot tell them apart.
    ASSERT_EQ(::symlink(picture.c_str(), linkToPicture.c_str()), 0);
    const Case cases[] = {
        {"the dialog cancelled", dir.File("Cancelled.scr"),
         [](Editor& e) { e.dialogs.CancelFiles(); }, "", "", false},
        {"the old file kept", dir.Write("Kept.scr", "an older saver"),
         [&](Editor& e) { e.dialogs.AcceptFile(dir.File("Kept.scr")).Answer(BoxAnswer::No); },
         "Output file already exists.\nReplace existing file?", "", false},
        {"a folder that is not there", dir.File("none/Show.scr"),
         [&](Editor& e) { e.dialogs.AcceptFile(dir.File("none/Show.scr")); },
         "Error creating output file\nPlease enter valid file name for screen saver.", "", false},
        {"no room", dir.File("Roomless.scr"),
         [&](Editor& e) {
             // Ten free bytes is less than any saver with a runtime of 2048 bytes.
             e.commands.SetFreeSpaceQuery([](const std::string&) { return uint64_t{10}; });
             e.dialogs.AcceptFile(dir.File("Roomless.scr"));
         },
         "The total size of screen saver is too large!", "", false},
        // The output's name always ends in ".scr" or ".exe": here a link to the picture.
        {"the picture of the project, replace or not", linkToPicture,
         [&](Editor& e) { e.dialogs.AcceptFile(linkToPicture); },
         "The screen saver would replace " + picture +
             ", a file of the project.\nPlease choose another file name for the screen saver.",
         "", false},
        {"a footer past the format's limit", dir.File("Footer.scr"),
         [&](Editor& e) {
             // One byte over kMaxStringLength, so the failure is the footer's length and nothing
             // else.
             e.doc.Strings[FooterText] = std::string(kMaxStringLength + 1, 'f');
             e.dialogs.AcceptFile(dir.File("Footer.scr"));
         },
         "Screen saver not created: the file could not be written.\n\nThe footer text is " +
             std::to_string(kMaxStringLength + 1) + " bytes long; a screen saver holds at most " +
             std::to_string(kMaxStringLength) + " bytes in one text",
         "Screen saver not created: the file could not be written.", false},
        {"no runtime", dir.File("Stubless.scr"),
         [&](Editor& e) {
             // With this runtime the reason goes to the progress window's last line and no box
             // appears.
             e.commands.SetRuntimeProgram(&missing);
             e.dialogs.AcceptFile(dir.File("Stubless.scr"));
         },
         "", "Screen saver not created: the screen saver program is missing from the editor.",
         false},
        {"Cancel while the picture is saved", dir.File("Cancelled-write.scr"),
         [&](Editor& e) {
             // The fake window presses Cancel when this line is added, while the picture is being
             // written.
             e.window.cancelAt = "Saving a.jpg";
             e.dialogs.AcceptFile(dir.File("Cancelled-write.scr"));
         },
         "", "Screen saver not created: cancelled.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file that does not exist reads as empty. This is why the kept file is given content,
        // so the existence check below can tell the two apart.
        const std::string before = ReadFileBytes(c.output);
        // A fresh editor for each case, so one case's scripted answers and window state cannot
        // leak into the next.
        Editor e(runtime, picture);
        c.arrange(e);
        EXPECT_EQ(e.commands.ChooseOutputAndBuild(), std::nullopt);
        testing::ExpectBox(e.dialogs, c.box);
        EXPECT_EQ(ReadFileBytes(c.output), before);
        // Only the case with a file already there leaves a file behind.
        EXPECT_EQ(FileExists(c.output), !before.empty());
        // A box comes before the preview is back.
        EXPECT_EQ(e.window.events.back(), "resume");
        // Cases that stop before the write never open the progress window.
        if (c.lastLine.empty()) {
            EXPECT_EQ(e.window.build, nullptr);
            continue;
        }
        ASSERT_NE(e.window.build, nullptr);
        const Lines lines = e.window.build->Lines();
        EXPECT_EQ(lines.back(), c.lastLine);
        EXPECT_EQ(e.window.build->Done(), 1);
        // Only Cancel leaves the progress window minimised.
        EXPECT_EQ(e.window.build->minimised, c.minimised);
    }
}

// OK clicked in the idle window before the writer has returned: the window is
// gone, and the command adds nothing to it.
TEST_F(SaverCommandsTest, AProgressWindowClosedAsTheWriteEndsGetsNoMoreLines) {
    Editor e(runtime, picture);
    // The fake window closes once the writer is done, before the command adds its size and
    // completion lines.
    e.window.closeWhenDone = true;
    const std::string out = dir.File("Show.scr");
    e.dialogs.AcceptFile(out);
    EXPECT_EQ(e.commands.ChooseOutputAndBuild(), out);
    ASSERT_NE(e.window.build, nullptr);
    // The success line comes from the writer's end, so it is the last line; the size and "Job
    // Completed!" lines never arrive.
    EXPECT_EQ(e.window.build->Lines().back(), "Screen saver sucessfully created");
    EXPECT_EQ(testing::SaverReadBack(out).result, ArcOk);
}

// The please-wait window shows the write and stays while the test saver runs;
// the progress window of an earlier build goes before it.
TEST_F(SaverCommandsTest, TestRunsTheSaverWithSlashTAndRemovesIt) {
    Editor e(runtime, picture);
    const std::string folder = dir.path() + "/";
    // The private folder comes back with a trailing slash; the test saver's path is that folder
    // plus "ssaver.scr".
    e.commands.SetPrivateFolderQuery([&](std::string*) { return folder; });
    e.commands.Test();
    const std::string saver = folder + "ssaver.scr";
    EXPECT_EQ(e.commands.TestPath(), saver);
    // The please-wait window opens before the earlier build's progress window is dropped, and it
    // closes only after the saver has run with "/t".
    EXPECT_EQ(e.window.events,
              (Lines{"pause", "please wait: Building temporary screen saver...",
                     "drop build progress", "run " + saver + " /t", "please wait done", "resume"}));
    // The file the fake window ran begins with the runtime's bytes.
    EXPECT_EQ(e.window.ranFile.substr(0, runtimeBytes.size()), runtimeBytes);
    // The temporary saver is removed once it has run.
    EXPECT_FALSE(FileExists(saver));
}

TEST_F(SaverCommandsTest, TestsThatRunNoSaverSayWhyUnlessCancelled) {
    const std::string folder = dir.path() + "/";
    const std::string saver = folder + "ssaver.scr";
    const std::string wait = "please wait: Building temporary screen saver...";
    struct Case {
        const char* name;
        std::function<void(Editor&)> arrange;
        Lines events;
        std::string box;
    };
    const Case cases[] = {
        {"no private folder",
         [](Editor& e) {
             // An empty folder with a reason filled in means no private folder; the reason ends
             // the box text.
             e.commands.SetPrivateFolderQuery([](std::string* why) {
                 *why = "/tmp: Permission denied";
                 return std::string();
             });
         },
         {"pause",
          "box: Screen saver not created: the file could not be written.\n\n/tmp: Permission "
          "denied",
          "resume"},
         "Screen saver not created: the file could not be written.\n\n/tmp: Permission denied"},
        {"no runtime",
         [&](Editor& e) { e.commands.SetRuntimeProgram(&missing); },
         {"pause", wait, "please wait done",
          "box: Screen saver not created: the screen saver program is missing from the editor.",
          "resume"},
         "Screen saver not created: the screen saver program is missing from the editor."},
        {"Cancel as the write starts",
         [](Editor& e) { e.window.cancelOnStart = true; },
         {"pause", wait, "please wait done", "resume"},
         ""},
        {"a saver that does not start",
         [](Editor& e) {
             // The child cannot start, so the run is logged and then followed by a box about
             // starting, not about writing.
             e.window.runResult = {ChildStatus::CannotStart, -1};
         },
         {"pause", wait, "drop build progress", "run " + saver + " /t",
          "box: The temporary screen saver could not be started.", "please wait done", "resume"},
         "The temporary screen saver could not be started."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(runtime, picture);
        // The working folder is set first, so a case's arrange can replace it.
        e.commands.SetPrivateFolderQuery([&](std::string*) { return folder; });
        c.arrange(e);
        e.commands.Test();
        EXPECT_EQ(e.window.events, c.events);
        // Caption and icon are checked only for cases that expect a box.
        if (const auto box = testing::ExpectBox(e.dialogs, c.box)) {
            EXPECT_EQ(box->caption, "Screen saver not created");
            EXPECT_EQ(box->icon, BoxIcon::Error);
        }
        // No case leaves the temporary saver behind, whether it was written or not.
        EXPECT_FALSE(FileExists(saver));
    }
}

TEST_F(SaverCommandsTest, SetAsDefaultInstallsTheSaverUnderItsNameOrTheProducts) {
    const struct {
        const char* name;
        std::string saverName;
        std::string installed;
    } cases[] = {
        {"its own name", "Beach.exe", "Beach.scr"},
        {"a name no file may have", "Sun/Sea", "VOMR_generated_screen_saver.scr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(runtime, picture);
        // "Beach.exe" is installed with ".scr" in place of its ending; "Sun/Sea" holds a slash,
        // which no file name may hold, so the product's name is used instead.
        e.doc.Strings[SaverName] = c.saverName;
        e.commands.SetAsDefault();
        const std::string path = SaverInstallPath(c.installed);
        EXPECT_EQ(testing::SaverReadBack(path).result, ArcOk);
        std::string selected;
        // The desktop's default saver is read from the temporary home, so the test leaves the real
        // setting untouched.
        ASSERT_EQ(ReadDefaultScreenSaver(selected), ScreenSaverResult::Ok);
        EXPECT_EQ(selected, path);
        const auto box = testing::ExpectBox(
            e.dialogs,
            "Screen saver is successfuly created.\nIt is now the desktop's default screen saver.");
        EXPECT_EQ(box->caption, "Screen saver created!");
        // Only the movie preview pauses, and it is back before the box.
        EXPECT_EQ(e.window.events,
                  (Lines{"pause movie", "build progress", "resume",
                         "box: Screen saver is successfuly created.\nIt is now the desktop's "
                         "default screen saver."}));
        ASSERT_NE(e.window.build, nullptr);
        // The progress window of Set as default exists but stays hidden.
        EXPECT_TRUE(e.window.build->hidden);
    }
}

// The installed saver's file is one the project uses: it stays, and the desktop
// keeps its saver.
TEST_F(SaverCommandsTest, SetAsDefaultNeverWritesOverTheProjectsFiles) {
    // The install folder has to exist before a file can be put where the saver would go.
    MakeSaverInstallFolder();
    const std::string installed = SaverInstallPath("Holiday.scr");
    ASSERT_TRUE(testing::WriteFileBytes(installed, "a movie the project shows"));
    Editor e(runtime, picture);
    // The project shows the file at the install path as a movie, so installing there would
    // overwrite one of its own files.
    e.doc.MovieFiles = {installed};
    e.commands.SetAsDefault();
    const auto box = testing::ExpectBox(
        e.dialogs, "The screen saver would replace " + installed +
                       ", a file of the project.\nPlease choose another file name for the "
                       "screen saver.");
    EXPECT_EQ(box->icon, BoxIcon::Error);
    EXPECT_EQ(ReadFileBytes(installed), "a movie the project shows");
    // Seeded with text, so the empty result shows the read reported no default saver, not an
    // untouched string.
    std::string selected = "unread";
    ASSERT_EQ(ReadDefaultScreenSaver(selected), ScreenSaverResult::Ok);
    EXPECT_EQ(selected, "");
    EXPECT_EQ(e.window.events.back(), "resume");
}

TEST_F(SaverCommandsTest, SetAsDefaultWithoutRoomKeepsTheDesktopsSaver) {
    // A first editor installs "Holiday" as the default, giving a saver the failed install must
    // keep.
    Editor first(runtime, picture);
    first.commands.SetAsDefault();
    std::string before;
    ASSERT_EQ(ReadDefaultScreenSaver(before), ScreenSaverResult::Ok);

    Editor e(runtime, picture);
    e.doc.Strings[SaverName] = "Elsewhere";
    // Ten free bytes, so the room check fails before anything is written.
    e.commands.SetFreeSpaceQuery([](const std::string&) { return uint64_t{10}; });
    e.commands.SetAsDefault();
    testing::ExpectBox(e.dialogs, "The total size of screen saver is too large!");
    EXPECT_FALSE(FileExists(SaverInstallPath("Elsewhere.scr")));
    std::string after;
    ASSERT_EQ(ReadDefaultScreenSaver(after), ScreenSaverResult::Ok);
    EXPECT_EQ(after, before);
    // The room check comes before any progress window, so the box sits directly between the pause
    // and the resume.
    EXPECT_EQ(
        e.window.events,
        (Lines{"pause movie", "box: The total size of screen saver is too large!", "resume"}));
}

}  // namespace
}  // namespace glowmere
