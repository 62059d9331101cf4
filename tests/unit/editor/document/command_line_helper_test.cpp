// The path helper: splitting, the relative form a project stores its media paths
// in and the full path they come back as, for Linux paths and for the Windows form
// of old projects; and the argument parser.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "editor/document/command_line_helper.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

struct StoredPathCase {
    std::string path;
    std::string stored;
    std::string back;  // the full path again; empty: `path` itself
};

void CheckStoredForms(const std::string& project, const std::vector<StoredPathCase>& cases) {
    for (const StoredPathCase& c : cases) {
        const std::string stored = MakeRelativePath(c.path, project);
        EXPECT_EQ(stored, c.stored) << c.path;
        EXPECT_EQ(ResolveRelativePath(stored, project), c.back.empty() ? c.path : c.back) << c.path;
        // A path stored once is stored alike when written again.
        EXPECT_EQ(MakeRelativePath(ResolveRelativePath(stored, project), project), stored)
            << c.path;
    }
}

TEST(StoredPaths, WindowsProjectTable) {
    CheckStoredForms("C:\\Shows\\my.lvx",
                     {
                         {"C:\\Shows\\pics\\a.jpg", "pics\\a.jpg", ""},
                         {"C:\\Shows\\a.jpg", "a.jpg", ""},
                         {"C:\\Other\\b.jpg", "..\\Other\\b.jpg", ""},
                         {"D:\\c.jpg", "D:\\c.jpg", ""},
                         {"\\\\server\\share\\d.jpg", "\\\\server\\share\\d.jpg", ""},
                         // Drive letters and folder names differ in case only.
                         {"c:\\SHOWS\\Pics\\e.jpg", "Pics\\e.jpg", "C:\\Shows\\Pics\\e.jpg"},
                         {"C:/Shows/pics/f.jpg", "pics\\f.jpg", "C:\\Shows\\pics\\f.jpg"},
                     });
}

TEST(StoredPaths, LinuxProjectTable) {
    CheckStoredForms("/home/ann/Shows/my.lvx",
                     {
                         {"/home/ann/Shows/pics/a.jpg", "pics/a.jpg", ""},
                         {"/home/ann/Shows/a.jpg", "a.jpg", ""},
                         {"/home/ann/Other/b.jpg", "../Other/b.jpg", ""},
                         {"/media/usb/c.jpg", "../../../media/usb/c.jpg", ""},
                         // Case counts here: a folder "shows" is another folder.
                         {"/home/ann/shows/d.jpg", "../shows/d.jpg", ""},
                         // A backslash is part of a Linux file name and stays one.
                         {"/home/ann/Shows/we\\ird.jpg", "./we\\ird.jpg", ""},
                         {"/home/ann/Shows/sub/we\\ird.jpg", "sub/we\\ird.jpg", ""},
                         // Quotes are part of a Linux file name and stay.
                         {"/home/ann/Shows/\"a b.jpg\"", "\"a b.jpg\"", ""},
                         {"/home/ann/Shows/\"pics\"/\"\"", "\"pics\"/\"\"", ""},
                         // A Windows path in a Linux project shares no root with it.
                         {"C:\\Photos\\e.jpg", "C:\\Photos\\e.jpg", ""},
                     });
}

TEST(StoredPaths, OldWindowsEntriesResolveAgainstALinuxProject) {
    const std::string project = "/home/ann/Shows/my.lvx";
    EXPECT_EQ(ResolveRelativePath("pics\\a.jpg", project), "/home/ann/Shows/pics/a.jpg");
    EXPECT_EQ(ResolveRelativePath("..\\Other\\b.jpg", project), "/home/ann/Other/b.jpg");
    EXPECT_EQ(ResolveRelativePath("a.jpg", project), "/home/ann/Shows/a.jpg");
    EXPECT_EQ(ResolveRelativePath(".\\pics\\.\\c.jpg", project), "/home/ann/Shows/pics/c.jpg");
    // Absolute Windows paths come back as they were stored.
    EXPECT_EQ(ResolveRelativePath("D:\\c.jpg", project), "D:\\c.jpg");
    // ".." never climbs above the root.
    EXPECT_EQ(ResolveRelativePath("../../../../x.jpg", project), "/x.jpg");
    // A path the document holds in relative form already is stored as it is.
    EXPECT_EQ(MakeRelativePath("pics/a.jpg", project), "pics/a.jpg");
    EXPECT_EQ(MakeRelativePath("pics\\a.jpg", "C:\\Shows\\my.lvx"), "pics\\a.jpg");
    // Without a folder to resolve against, the stored text is kept.
    EXPECT_EQ(ResolveRelativePath("pics/a.jpg", "my.lvx"), "pics/a.jpg");
}

TEST(StoredPaths, LongPathsAreKeptWhole) {
    const std::string folder = "/data/" + std::string(300, 'f');
    const std::string path = folder + "/" + std::string(200, 'n') + ".jpg";
    const std::string project = folder + "/show.lvx";
    const std::string stored = MakeRelativePath(path, project);
    EXPECT_EQ(stored, std::string(200, 'n') + ".jpg");
    EXPECT_EQ(ResolveRelativePath(stored, project), path);
    EXPECT_EQ(MakeRelativePath(path, "/elsewhere/show.lvx"), ".." + path);
}

// A ".." after a link is the system's to follow, from the link's target: a stored
// path comes back as the file the system opens for it below the project's folder,
// and a path is stored in a form that the system reads as the same file. Beside
// each file the text alone would lead to lies another one, which it must not.
TEST(StoredPaths, ADotDotAfterALinkLeadsWhereTheSystemGoes) {
    const testing::TempDir dir;
    for (const char* folder : {"show/sub", "other/deep", "real/proj", "real/pics", "pics"})
        std::filesystem::create_directories(dir.File(folder));
    for (const char* file : {"other/a.jpg", "show/a.jpg", "pics/b.jpg", "real/pics/b.jpg"})
        ASSERT_TRUE(testing::WriteFileBytes(dir.File(file), file));
    ASSERT_EQ(::symlink(dir.File("other/deep").c_str(), dir.File("show/link").c_str()), 0);
    ASSERT_EQ(::symlink(dir.File("real/proj").c_str(), dir.File("plink").c_str()), 0);
    const std::string show = dir.File("show/my.lvx");
    const struct {
        const char* what;
        std::string project;
        std::string stored;  // in the project file
        std::string full;    // what the document holds
        std::string again;   // stored when it is saved
    } cases[] = {
        {"a link, then ..", show, "link/../a.jpg", dir.File("show/link/../a.jpg"), "link/../a.jpg"},
        {"a link, then .. twice", show, "link/../../other/a.jpg",
         dir.File("show/link/../../other/a.jpg"), "link/../../other/a.jpg"},
        {"a folder, then ..", show, "sub/../a.jpg", dir.File("show/a.jpg"), "a.jpg"},
        {"out of the project's folder", show, "../pics/b.jpg", dir.File("pics/b.jpg"),
         "../pics/b.jpg"},
        // Out of the folder the link leads to is not where "../" of its text goes.
        {"a project named through a link", dir.File("plink/my.lvx"), dir.File("pics/b.jpg"),
         dir.File("pics/b.jpg"), dir.File("pics/b.jpg")},
        {"below a project named through a link", dir.File("plink/my.lvx"), "../pics/b.jpg",
         dir.File("plink/../pics/b.jpg"), "../pics/b.jpg"},
    };
    // The file the system opens for a stored path below the project's folder.
    const auto systemReading = [](const std::string& stored, const std::string& project) {
        return stored[0] == '/' ? stored : project.substr(0, project.rfind('/') + 1) + stored;
    };
    const auto sameFile = [](const std::string& a, const std::string& b) {
        struct stat x {
        }, y{};
        return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
               x.st_ino == y.st_ino;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string full = ResolveRelativePath(c.stored, c.project);
        EXPECT_EQ(full, c.full);
        EXPECT_TRUE(sameFile(full, systemReading(c.stored, c.project)));
        const std::string again = MakeRelativePath(full, c.project);
        EXPECT_EQ(again, c.again);
        EXPECT_TRUE(sameFile(systemReading(again, c.project), full));
    }
}

TEST(CommandLineHelper, SplitsBothForms) {
    struct Case {
        std::string text;
        std::string drive;
        std::string directory;
        std::string fileName;
        std::string extension;
        bool relative;
        int parts;
    };
    const Case cases[] = {
        {"C:/Shows/pics/a.jpg", "C:", "\\Shows\\pics\\", "a.jpg", ".jpg", false, 2},
        {"C:\\Shows\\my.show", "C:", "\\Shows\\", "my.show", ".show", false, 1},
        {"pics\\a.jpg", "", "pics\\", "a.jpg", ".jpg", true, 1},
        {"a.jpg", "", "", "a.jpg", ".jpg", true, 0},
        {"\\\\server\\share\\d.jpg", "", "\\\\server\\share\\", "d.jpg", ".jpg", false, 2},
        {"/home/ann/a.b.jpg", "", "/home/ann/", "a.b.jpg", ".jpg", false, 2},
        {"pics/we\\ird", "", "pics/", "we\\ird", "", true, 1},
        // A name that ends in a dot keeps it.
        {"/home/ann/photo.", "", "/home/ann/", "photo.", "", false, 2},
        {"..", "", "", "..", "", true, 0},
        // A path alone keeps its quotes: they are characters of its names.
        {"\"/with blank/x.lvx\"", "", "\"/with blank/", "x.lvx\"", ".lvx\"", true, 2},
    };
    for (const Case& c : cases) {
        CCommandLineHelper h(c.text);
        EXPECT_EQ(h.GetLocation(), c.drive + c.directory) << c.text;
        EXPECT_EQ(h.GetDirectoryPart(-1), c.directory) << c.text;
        EXPECT_EQ(h.GetFileName(), c.fileName) << c.text;
        EXPECT_EQ(h.GetExtension(), c.extension) << c.text;
        EXPECT_EQ(h.IsRelative(), c.relative) << c.text;
        EXPECT_EQ(h.HasDriveRoot(), !c.drive.empty()) << c.text;
        EXPECT_EQ(h.GetDirectoryCount(), c.parts) << c.text;
        EXPECT_EQ(h.GetDirectoryPart(c.parts), "") << c.text;
        EXPECT_EQ(h.GetPath(false, true), c.text) << c.text;
    }
    // In a command line they are its quoting, around a program path with blanks.
    CCommandLineHelper program("\"/with blank/x.lvx\"", false, true);
    EXPECT_EQ(program.GetLocation(), "/with blank/");
    EXPECT_EQ(program.GetFileName(), "x.lvx");
    EXPECT_FALSE(program.IsRelative());
    CCommandLineHelper unc("\\\\server\\share\\d.jpg");
    EXPECT_EQ(unc.GetDirectoryPart(0), "server");
    EXPECT_EQ(unc.GetDirectoryPart(1), "share");
}

TEST(CommandLineHelper, FoldersKeepTheirWholeLastName) {
    CCommandLineHelper h("/home/ann/my.shows", true);
    EXPECT_EQ(h.GetLocation(), "/home/ann/my.shows/");
    EXPECT_FALSE(h.HasFileTitle());
    EXPECT_EQ(h.GetExtension(), "");
    CCommandLineHelper w("C:\\Shows", true);
    EXPECT_EQ(w.GetLocation(), "C:\\Shows\\");
}

TEST(CommandLineHelper, ArgumentsAreSplitIntoOptions) {
    CCommandLineHelper h("\"C:\\Program Files\\vomr.exe\" /a b -c \"x y\"", false, true);
    EXPECT_EQ(h.GetFileName(), "vomr.exe");
    EXPECT_EQ(h.GetLocation(), "C:\\Program Files\\");
    ASSERT_EQ(h.GetArgumentCount(), 2);
    EXPECT_EQ(h.GetArgument(0, true), "a");
    EXPECT_EQ(h.GetArgument(0, false), "b");
    EXPECT_EQ(h.GetArgument(1, true), "c");
    EXPECT_EQ(h.GetArgument(1, false), "x y");
    EXPECT_EQ(h.GetArgument(2, true), "");
    EXPECT_EQ(h.GetArgument(-1, false), "/a b -c \"x y\"");
    EXPECT_EQ(h.GetPath(true), "C:\\Program Files\\vomr.exe /a b -c \"x y\"");

    CCommandLineOption c;
    c.SetName("-c");
    c.Value = "x y";
    EXPECT_EQ(c.Switch, '-');
    EXPECT_EQ(c.Format(), " -c \"x y\"");

    // Switches without values, and a quote that never closes.
    CCommandLineHelper flags("prog /s /p", false, true);
    ASSERT_EQ(flags.GetArgumentCount(), 2);
    EXPECT_EQ(flags.GetArgument(1, true), "p");
    CCommandLineHelper open("prog /a \"unclosed", false, true);
    ASSERT_EQ(open.GetArgumentCount(), 1);
    EXPECT_EQ(open.GetArgument(0, true), "a");
}

TEST(CommandLineHelper, AddTrailingSeparator) {
    EXPECT_EQ(AddTrailingSeparator("C:\\x", false), "C:\\x\\");
    EXPECT_EQ(AddTrailingSeparator("/x", true), "/x/");
    EXPECT_EQ(AddTrailingSeparator("/x/", false), "/x/");
    EXPECT_EQ(AddTrailingSeparator("C:\\x\\", true), "C:\\x\\");
    EXPECT_EQ(AddTrailingSeparator("", true), "");
}

}  // namespace
}  // namespace glowmere
