// The per-user install folder: where it is, copies that keep a saver runnable and
// never leave it half written, and removal of an installed saver.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/saver_install_folder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_home.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

// Counts a folder's entries other than "." and "..", giving 0 for a folder that cannot be opened.
int CountEntries(const std::string& folder) {
    int n = 0;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            // Each comparison is a bool, which adds 1 only for a real entry.
            n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
        }
        ::closedir(d);
    }
    return n;
}

mode_t ModeOf(const std::string& path) {
    struct stat st;
    // Masking with 07777 keeps the permission bits, including setuid, setgid and sticky. 0 stands
    // for a path that cannot be stat'ed.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

using SaverInstallFolderTest = TempHome;

TEST_F(SaverInstallFolderTest, FolderFollowsTheDataHome) {
    EXPECT_EQ(SaverInstallFolder(), data + "/glowmere/savers");
    ::setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
    EXPECT_EQ(SaverInstallFolder(), home + "/.local/share/glowmere/savers");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SaverInstallFolder(), home + "/.local/share/glowmere/savers");
    ASSERT_TRUE(MakeSaverInstallFolder());
    // The folder is private to the user, 0700. Calling again on an existing folder still succeeds.
    EXPECT_EQ(ModeOf(home + "/.local/share/glowmere/savers"), 0700u);
    EXPECT_TRUE(MakeSaverInstallFolder());  // already there

    EXPECT_EQ(SaverInstallPath("Holiday.scr"), home + "/.local/share/glowmere/savers/Holiday.scr");
    // Empty names, "." and "..", and names with a slash would leave the folder or name it, so each
    // gives "".
    for (const char* bad : {"", ".", "..", "../Holiday.scr", "a/b.scr"}) {
        EXPECT_EQ(SaverInstallPath(bad), "") << bad;
    }
}

// Each UTF-8 character outside letters, digits, ".", "_" and "-" becomes one "_". For example,
// "Ünïcödé Sky" gives "_n_c_d__Sky", with the Ü, ï, ö, é and the space each becoming "_".
TEST(SaverFileName, KeepsOnlyWhatACommandNeedsNoQuotesFor) {
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Holiday", "Holiday"},
        {"Autumn Garden", "Autumn_Garden"},
        {"a.b_c-D9", "a.b_c-D9"},
        {"it's \"x\" $HOME;`id`|*?", "it_s__x___HOME__id____"},
        {"tab\there/and\\back", "tab_here_and_back"},
        {"Ünïcödé Sky", "_n_c_d__Sky"},  // one '_' per character, not per byte
        {"日本", "__"},
        {"\x80\xff", "__"},  // bytes that are no character still give one each
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaverFileNameFor(c.name), c.file) << c.name;
}

// The copy gets no group or other write bits and always gets owner execute. So 0775 becomes 0755
// and 0644 becomes 0744.
TEST_F(SaverInstallFolderTest, CopyKeepsTheProgramRunnable) {
    ASSERT_TRUE(MakeSaverInstallFolder());
    const struct {
        mode_t source;
        mode_t copy;
    } cases[] = {
        {0755, 0755}, {0700, 0700},
        {0775, 0755},  // nobody else may change what the screen saver runs
        {0644, 0744}, {0600, 0700},
    };
    const std::string from = data + "/Holiday.exe";
    const std::string to = SaverInstallPath("Holiday.scr");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ASSERT_TRUE(WriteFileBytes(from, "program bytes"));
        ASSERT_EQ(::chmod(from.c_str(), c.source), 0);
        ASSERT_EQ(CopySaverFile(from, to, true), SaverCopyResult::Copied);
        EXPECT_EQ(ModeOf(to), c.copy);
        EXPECT_EQ(ReadFileBytes(to), "program bytes");
        // A count of 1 means each copy replaced the last one and left no temporary file behind.
        EXPECT_EQ(CountEntries(SaverInstallFolder()), 1);
    }
}

TEST_F(SaverInstallFolderTest, ExistingFileIsKeptUnlessOverwriting) {
    ASSERT_TRUE(MakeSaverInstallFolder());
    const std::string from = data + "/Holiday.exe";
    const std::string to = SaverInstallPath("Holiday.scr");
    ASSERT_TRUE(WriteFileBytes(from, "new"));
    ASSERT_TRUE(WriteFileBytes(to, "old"));

    // Without overwrite an existing target is reported as Exists, and its bytes stay.
    EXPECT_EQ(CopySaverFile(from, to, false), SaverCopyResult::Exists);
    EXPECT_EQ(ReadFileBytes(to), "old");
    EXPECT_EQ(CopySaverFile(from, to, true), SaverCopyResult::Copied);
    EXPECT_EQ(ReadFileBytes(to), "new");
    // Installing the installed file over itself keeps it whole.
    EXPECT_EQ(CopySaverFile(to, to, true), SaverCopyResult::Copied);
    EXPECT_EQ(ReadFileBytes(to), "new");

    // A missing source and a folder used as the source both fail without creating the target.
    EXPECT_EQ(CopySaverFile(data + "/missing.exe", SaverInstallPath("m.scr"), false),
              SaverCopyResult::Failed);
    EXPECT_EQ(CopySaverFile(data, SaverInstallPath("m.scr"), false), SaverCopyResult::Failed);
    EXPECT_EQ(CountEntries(SaverInstallFolder()), 1);  // no temporary copies left
}

// Removing the last saver also removes the emptied install folder. A file that is already gone
// counts as removed.
TEST_F(SaverInstallFolderTest, RemovalTakesTheFileAndAnEmptyFolder) {
    ASSERT_TRUE(MakeSaverInstallFolder());
    const std::string a = SaverInstallPath("a.scr");
    const std::string b = SaverInstallPath("b.scr");
    ASSERT_TRUE(WriteFileBytes(a, "a"));
    ASSERT_TRUE(WriteFileBytes(b, "b"));

    EXPECT_TRUE(RemoveSaverFile(a));
    EXPECT_FALSE(FileExists(a));
    EXPECT_TRUE(FileExists(SaverInstallFolder()));  // b is still there
    EXPECT_TRUE(RemoveSaverFile(a));                // already gone
    EXPECT_TRUE(RemoveSaverFile(b));
    EXPECT_FALSE(FileExists(SaverInstallFolder()));

    // A saver elsewhere goes, its folder stays.
    const std::string elsewhere = data + "/c.scr";
    ASSERT_TRUE(WriteFileBytes(elsewhere, "c"));
    // Outside the install folder only the file goes; its folder stays even if it is left empty.
    EXPECT_TRUE(RemoveSaverFile(elsewhere));
    EXPECT_FALSE(FileExists(elsewhere));
    EXPECT_TRUE(FileExists(data));
    // A folder is not a saver, so removing one reports failure.
    EXPECT_FALSE(RemoveSaverFile(data));  // a folder is no saver
}

}  // namespace
}  // namespace glowmere
