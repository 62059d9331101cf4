// Build's plain rules: the output name, the save dialog's defaults, the member
// order, the room a build needs, the progress window's lines and what a failed
// write says.
#include <gtest/gtest.h>

#include <cerrno>

#include "editor/build/build_decisions.h"
#include "editor/document/editor_strings.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

TEST(MakeOutputName, FromTheOutputPathElseTheSaverName) {
    struct Case {
        const char* outputPath;
        const char* saverName;
        const char* expected;
    };
    const Case cases[] = {
        {"", "Holiday", "Holiday.exe"},
        {"/out/show.scr", "Holiday", "/out/show.scr"},
        {"/out/show.SCR", "", "/out/show.SCR"},
        {"/out/Beach.Exe", "", "/out/Beach.Exe"},
        {"/out/show.txt", "", "/out/show.exe"},  // a four-character extension goes
        {"/out/a.jpeg", "", "/out/a.jpeg.exe"},  // a longer one stays
        {"", "ab", "ab.exe"},                    // shorter than four characters
        {"", ".sc", ".exe"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SaverStrings strings;
        strings[OutputPath] = c.outputPath;
        strings[SaverName] = c.saverName;
        EXPECT_EQ(MakeOutputName(strings), c.expected) << c.outputPath << " | " << c.saverName;
    }
}

TEST(OutputFileRequest, DefaultsFollowTheNameAndTheProject) {
    struct Case {
        const char* name;
        const char* outputPath;
        const char* pathName;
        const char* projectFolder;
        const char* extension;
        const char* initialName;
        int filterIndex;
        const char* folder;
    };
    const Case cases[] = {
        // A named project without an output path: Holiday, the exe entry.
        {"Holiday.exe", "", "", "", "exe", "Holiday", 2, ""},
        // An output path: its name without the extension, in its folder.
        {"/out/show.scr", "/out/show.scr", "/p/x.lvx", "/p", "scr", "show", 1, "/out"},
        {"Untitled", "", "", "", "exe", "Untitled", 2, ""},
        {"Untitled", "", "/p/beach.lvx", "/p", "exe", "Untitled", 2, "/p"},
        // A project with a folder but no file yet: the remembered saver folder.
        {"Untitled", "", "", "/p", "exe", "Untitled", 2, "/savers"},
        {"/out/film.mpg", "/out/film.mpg", "", "", "", "film.mpg", 3, "/out"},
        // An output in the root opens the dialog there; one without a folder, in the
        // current folder.
        {"/show.scr", "/show.scr", "", "", "scr", "show", 1, "/"},
        {"show.scr", "show.scr", "", "", "scr", "show", 1, "."},
    };
    for (const Case& c : cases) {
        KwelDocFields doc;
        doc.Strings[OutputPath] = c.outputPath;
        doc.PathName = c.pathName;
        doc.ProjectFolder = c.projectFolder;
        const FileDialogRequest request = OutputFileRequest(c.name, doc, "/savers");
        SCOPED_TRACE(c.name);
        EXPECT_EQ(request.mode, FileDialogMode::Save);
        EXPECT_EQ(request.defaultExtension, c.extension);
        EXPECT_EQ(request.initialName, c.initialName);
        EXPECT_EQ(request.filterIndex, c.filterIndex);
        EXPECT_EQ(request.initialFolder, c.folder);
        EXPECT_FALSE(request.promptOverwrite);  // the build asks on its own
        EXPECT_EQ(request.title, "Select Screen Saver File Name");
        ASSERT_EQ(request.filters.size(), 3u);
        EXPECT_EQ(request.filters[0].patterns, "*.scr");
        EXPECT_EQ(request.filters[1].description, "Self-installing Screen Saver (*.exe)");
        EXPECT_EQ(request.filters[2].patterns, "*.*");
    }
}

TEST(BuildMemberPaths, BackgroundsFirstThenTheListsInOrder) {
    KwelDocFields doc;
    doc.Strings[MovieBgImagePath] = "/m/moviebg.png";
    doc.Strings[ExtraImagePath] = "/m/extra.jpg";
    doc.PictureFiles = {"/p/1.jpg", "/p/2.png"};
    doc.SoundFiles = {"/s/a.mp3"};
    doc.MovieFiles = {"/v/a.avi"};
    doc.FlashFiles = {"/f/a.swf"};
    const std::vector<std::string> expected = {"/m/extra.jpg", "/m/moviebg.png", "/p/1.jpg",
                                               "/p/2.png",     "/s/a.mp3",       "/v/a.avi",
                                               "/f/a.swf"};
    EXPECT_EQ(BuildMemberPaths(doc), expected);
    doc.Strings[PictureBgImagePath] = "/m/bg.jpg";
    EXPECT_EQ(BuildMemberPaths(doc)[1], "/m/bg.jpg");
}

// A project may list a file whose kind the show never plays (an older version let it
// in): the saver is built without it. Pictures are converted, whatever their names.
TEST(BuildMemberPaths, LeavesOutWhatTheShowWouldNotPlay) {
    KwelDocFields doc;
    doc.PictureFiles = {"/p/scan.pcx", "/p/photo"};
    doc.SoundFiles = {"/s/a.OGG", "/s/b.aac", "/s/c.mp4", "C:\\old\\d.MID"};
    doc.MovieFiles = {"/v/a.webm", "/v/b.xyz", "/v/c.mp3", "/v/d.M4V"};
    doc.FlashFiles = {"/f/a.swf", "/f/b.fla"};
    const std::vector<std::string> expected = {"/p/scan.pcx",    "/p/photo",  "/s/a.OGG",
                                               "C:\\old\\d.MID", "/v/a.webm", "/v/d.M4V",
                                               "/f/a.swf"};
    EXPECT_EQ(BuildMemberPaths(doc), expected);
}

TEST(NeededBytes, CountsTheFullStringsOnceAndSumsIn64Bits) {
    SaverStrings strings;
    strings[SaverName] = "12345";
    strings[OutputPath] = "123";
    // Not counted: the footer, its face, the background paths.
    strings[FooterText] = std::string(1000, 'x');
    strings[PictureBgImagePath] = std::string(1000, 'x');
    const uint64_t fiveGigabytes = uint64_t{5} << 30;
    strings[EditWarning] = "12";
    EXPECT_EQ(NeededBytes(strings, 100, 7, fiveGigabytes),
              5 + 3 + 2 + 100 + 7 + fiveGigabytes + kBuildSpareBytes);
}

TEST(BuildProgressLine, OneLinePerCode) {
    testing::TempDir dir;
    SelfExtractor job;
    ASSERT_TRUE(job.AddFile(dir.Write("photo.jpg", "x")));
    struct Case {
        int code;
        int index;
        const char* line;
    };
    const Case cases[] = {
        {ProgressMemberStart, 0, "Saving photo.jpg"},
        {ProgressWriteStart, 0, "Preparing file list"},
        {ProgressCreatingFile, 0, "Creating file..."},
        {ProgressPreparingList, 0, "Preparing file list"},
        {ProgressFileClosed, 0, "Screen saver sucessfully created"},
        {ProgressRuntimeWritten, 0, "Converting file script"},
        {ProgressJobCompleted, 0, "Job Completed!"},
        {ProgressConvertFailed, 0, "Error in coverting file. File not converted. photo.jpg"},
        {ProgressConverted, 0, "Converting to jpg photo.jpg"},
        {ProgressMemberStart, 5, "Saving"},  // no such member: no name
        {ProgressWriteFailed, ArcCannotCreate,
         "Screen saver not created: the file could not be written."},
        {ProgressWriteFailed, ArcCancelled, "Screen saver not created: cancelled."},
        {9, 0, "????"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildProgressLine(job, c.code, c.index), c.line) << c.code;
    EXPECT_EQ(SaverSizeLine(10 * 1024 + 1023), "Screen saver size: 10 Kb");
}

// What stopped a write, as the box and the terminal give it below the result's
// own text: the system's reason with its file, or the limit and what passed it.
TEST(WriteFaultText, SaysWhatHappenedAndWhere) {
    using Kind = ArchiveWriteFault::Kind;
    const auto fault = [](Kind kind, int error, std::string file) {
        ArchiveWriteFault f;
        f.kind = kind;
        f.error = error;
        f.file = std::move(file);
        return f;
    };
    const auto tooLong = [](int string, int text, bool face, std::string file) {
        ArchiveWriteFault f;
        f.kind = Kind::StringTooLong;
        f.string = string;
        f.text = text;
        f.face = face;
        f.file = std::move(file);
        f.length = 200000;
        return f;
    };
    const std::string limit =
        " is 200000 bytes long; a screen saver holds at most 122879 bytes "
        "in one text";
    struct Case {
        ArchiveWriteFault fault;
        std::string text;
    };
    const Case cases[] = {
        {fault(Kind::Output, ENOSPC, ""), "/s/show.scr: No space left on device"},
        {fault(Kind::Output, EFBIG, ""), "/s/show.scr: File too large"},
        {fault(Kind::Input, EACCES, "/m/a.jpg"), "/m/a.jpg: Permission denied"},
        {fault(Kind::Input, EINVAL, "/m/pipe.avi"), "/m/pipe.avi: Not a regular file"},
        {fault(Kind::InputShrank, 0, "/m/a.avi"),
         "/m/a.avi: the file became shorter while it was packed"},
        {fault(Kind::TooLarge, 0, "/m/tune.mp3"),
         "/m/tune.mp3: with this file the screen saver would pass 4 GB, the most a screen saver "
         "can hold"},
        {tooLong(FooterText, -1, false, ""), "The footer text" + limit},
        {tooLong(SaverName, -1, false, ""), "The screen saver's name" + limit},
        {tooLong(MovieBgImagePath, -1, false, ""), "The movies' background image path" + limit},
        {tooLong(-1, 0, false, ""), "Text message 1" + limit},
        {tooLong(-1, 2, true, ""), "The font name of text message 3" + limit},
        {tooLong(-1, -1, false, "x.jpg"), "The member name x.jpg" + limit},
        {ArchiveWriteFault{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WriteFaultText(c.fault, "/s/show.scr"), c.text);
}

TEST(DefaultSaverBaseName, TheNameWithoutItsSaverExtension) {
    struct Case {
        const char* saverName;
        const char* outputPath;
        const char* expected;
    };
    const Case cases[] = {
        {"Beach.exe", "", "Beach"},       {"Beach.SCR", "/o/x.scr", "Beach"},
        {"Beach", "/o/x.scr", "Beach"},   {"", "/o/x.scr", "/o/x"},
        {"Photos.jpg", "", "Photos.jpg"}, {"", "", ""},
    };
    for (const Case& c : cases) {
        SaverStrings strings;
        strings[SaverName] = c.saverName;
        strings[OutputPath] = c.outputPath;
        EXPECT_EQ(DefaultSaverBaseName(strings), c.expected) << c.saverName;
    }
}

}  // namespace
}  // namespace glowmere
