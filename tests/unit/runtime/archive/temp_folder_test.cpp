// The runtime's private temporary folder and the names of member copies in it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "runtime/archive/temp_folder.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::TempDir;
using testing::WriteFileBytes;

// Points TMPDIR elsewhere for one test and starts from no folder.
class TempFolderTest : public ::testing::Test {
  protected:
    TempFolderTest() {
        const char* old = std::getenv("TMPDIR");
        hadTmpdir_ = old != nullptr;
        oldTmpdir_ = old ? old : "";
        RemoveTempFolder();
        ::setenv("TMPDIR", base.path().c_str(), 1);
    }
    ~TempFolderTest() override {
        RemoveTempFolder();
        if (hadTmpdir_) {
            ::setenv("TMPDIR", oldTmpdir_.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    TempDir base;

  private:
    bool hadTmpdir_;
    std::string oldTmpdir_;
};

TEST_F(TempFolderTest, OnePrivateFolderPerProcessUnderTmpdir) {
    std::string name = "ssq0D.avi";
    ASSERT_EQ(TempFolder(name), 1);
    const std::string folder = PrivateTempFolder();
    EXPECT_EQ(name, folder + "ssq0D.avi");
    EXPECT_EQ(folder.rfind(base.path() + "/", 0), 0u) << folder;
    EXPECT_EQ(folder.back(), '/');
    struct stat st;
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::string again = "ssq0D.mp3";
    ASSERT_EQ(TempFolder(again), 1);
    EXPECT_EQ(again, folder + "ssq0D.mp3");
}

TEST_F(TempFolderTest, RemovingTakesTheContentsAndTheNextUseMakesANewFolder) {
    const std::string first = PrivateTempFolder();
    ASSERT_TRUE(WriteFileBytes(first + "ssq0D.avi", "copy"));
    RemoveTempFolder();
    EXPECT_FALSE(FileExists(first));
    const std::string second = PrivateTempFolder();
    EXPECT_FALSE(second.empty());
    EXPECT_NE(second, first);
    EXPECT_TRUE(FileExists(second));
}

// While the show runs its folder may be taken away and something else put under
// its name: the removal at the end touches only the folder it made.
TEST_F(TempFolderTest, RemovingTouchesOnlyTheFolderItMade) {
    const struct {
        const char* what;
        bool link;  // a link to a folder of files, else a folder of its own
    } cases[] = {
        {"the name is now a link to another folder", true},
        {"the name is now another folder", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = PrivateTempFolder();
        ASSERT_FALSE(folder.empty());
        const std::string name = folder.substr(0, folder.size() - 1);
        WriteFileBytes(folder + "ssq0D.avi", "a movie copy");
        const std::string moved = base.File(std::string("moved-") + (c.link ? "l" : "f"));
        ASSERT_EQ(::rename(name.c_str(), moved.c_str()), 0);

        TempDir elsewhere;
        ASSERT_EQ(::mkdir(elsewhere.File("inner").c_str(), 0700), 0);
        WriteFileBytes(elsewhere.File("precious.txt"), "keep me");
        WriteFileBytes(elsewhere.File("inner/deep.txt"), "keep me too");
        if (c.link) {
            ASSERT_EQ(::symlink(elsewhere.path().c_str(), name.c_str()), 0);
        } else {
            ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
            WriteFileBytes(name + "/precious.txt", "keep me");
        }

        RemoveTempFolder();
        EXPECT_EQ(testing::ReadFileBytes(elsewhere.File("precious.txt")), "keep me");
        EXPECT_EQ(testing::ReadFileBytes(elsewhere.File("inner/deep.txt")), "keep me too");
        EXPECT_EQ(testing::ReadFileBytes(name + "/precious.txt"), "keep me");
        EXPECT_TRUE(FileExists(moved + "/ssq0D.avi"));
        // The next use makes a folder of its own again.
        const std::string next = PrivateTempFolder();
        EXPECT_FALSE(next.empty());
        EXPECT_NE(next, folder);
        RemoveTempFolder();
    }
}

TEST_F(TempFolderTest, RemovingTakesNestedFoldersAndReadOnlyFiles) {
    const std::string folder = PrivateTempFolder();
    ASSERT_EQ(::mkdir((folder + "a").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((folder + "a/b").c_str(), 0700), 0);
    for (const std::string file : {"ssq0D.avi", "a/one", "a/b/two"}) {
        ASSERT_TRUE(WriteFileBytes(folder + file, "bytes"));
        ASSERT_EQ(::chmod((folder + file).c_str(), 0400), 0);
    }
    // A link inside goes itself; what it points to stays.
    TempDir elsewhere;
    WriteFileBytes(elsewhere.File("precious.txt"), "keep me");
    ASSERT_EQ(::symlink(elsewhere.path().c_str(), (folder + "a/link").c_str()), 0);
    RemoveTempFolder();
    EXPECT_FALSE(FileExists(folder));
    EXPECT_EQ(testing::ReadFileBytes(elsewhere.File("precious.txt")), "keep me");
}

// A stop signal's handler takes the folder at once, through the descriptor kept
// since its making: what is in it goes, links themselves, and nothing inside is
// entered (a folder with files in it stays, and so does the folder); the folder
// goes only while its name stands for it, and a forked child leaves its parent's.
TEST_F(TempFolderTest, AStopSignalsHandlerTakesTheFolderAndNothingElse) {
    TempDir elsewhere;
    WriteFileBytes(elsewhere.File("precious.txt"), "keep me");
    const struct {
        const char* what;
        std::vector<std::string> files;    // written inside, read-only
        std::vector<std::string> folders;  // made inside first
        bool gone;                         // the folder, else it stays with `kept`
        std::string kept;
    } cases[] = {
        {"copies, a link and an empty folder",
         {"ssq0D.avi", "member-AbCd12.jpg"},
         {"empty"},
         true,
         ""},
        {"a folder with a file in it", {"ssq0D.avi", "inner/deep"}, {"inner"}, false, "inner/deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = PrivateTempFolder();
        ASSERT_FALSE(folder.empty());
        for (const std::string& inner : c.folders)
            ASSERT_EQ(::mkdir((folder + inner).c_str(), 0700), 0);
        for (const std::string& file : c.files) {
            ASSERT_TRUE(WriteFileBytes(folder + file, "bytes"));
            ASSERT_EQ(::chmod((folder + file).c_str(), 0400), 0);
        }
        ASSERT_EQ(::symlink(elsewhere.path().c_str(), (folder + "link").c_str()), 0);
        RemoveTempFolderOnSignal();
        EXPECT_EQ(FileExists(folder), !c.gone);
        if (!c.gone) {
            EXPECT_TRUE(FileExists(folder + c.kept));
            EXPECT_FALSE(FileExists(folder + "ssq0D.avi"));
        }
        EXPECT_EQ(testing::ReadFileBytes(elsewhere.File("precious.txt")), "keep me");
        RemoveTempFolder();
    }

    // Its name given to something else: the folder made is emptied wherever it
    // went, and what stands under the name now stays as it is.
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "the name is now a link" : "the name is now another folder");
        const std::string folder = PrivateTempFolder();
        const std::string name = folder.substr(0, folder.size() - 1);
        WriteFileBytes(folder + "ssq0D.avi", "a movie copy");
        const std::string moved = base.File(link ? "moved-l" : "moved-f");
        ASSERT_EQ(::rename(name.c_str(), moved.c_str()), 0);
        if (link) {
            ASSERT_EQ(::symlink(elsewhere.path().c_str(), name.c_str()), 0);
        } else {
            ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
            WriteFileBytes(name + "/precious.txt", "keep me");
        }
        RemoveTempFolderOnSignal();
        EXPECT_FALSE(FileExists(moved + "/ssq0D.avi"));
        EXPECT_EQ(testing::ReadFileBytes(name + "/precious.txt"), "keep me");
        EXPECT_EQ(testing::ReadFileBytes(elsewhere.File("precious.txt")), "keep me");
        ::unlink(name.c_str());
        ::unlink((name + "/precious.txt").c_str());
        ::rmdir(name.c_str());
        RemoveTempFolder();
    }

    const std::string mine = PrivateTempFolder();
    WriteFileBytes(mine + "ssq0D.avi", "a movie copy");
    EXPECT_EXIT(
        {
            RemoveTempFolderOnSignal();
            ::_exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(FileExists(mine + "ssq0D.avi"));
}

TEST_F(TempFolderTest, GoesAwayWhenTheProgramExitsButNotWithAForkedChild) {
    const std::string record = base.File("child-folder");
    // The child makes its own folder and exits normally: the folder goes with it.
    EXPECT_EXIT(
        {
            const std::string folder = PrivateTempFolder();
            WriteFileBytes(record, folder);
            WriteFileBytes(folder + "ssq0D.wav", "copy");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string childFolder = testing::ReadFileBytes(record);
    ASSERT_FALSE(childFolder.empty());
    EXPECT_FALSE(FileExists(childFolder));

    // A child forked after the parent made its folder leaves the parent's alone.
    const std::string mine = PrivateTempFolder();
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(FileExists(mine));
}

TEST_F(TempFolderTest, FallsBackToTmpWhenTmpdirIsUnusable) {
    ::setenv("TMPDIR", (base.path() + "/missing").c_str(), 1);
    const std::string folder = PrivateTempFolder();
    EXPECT_EQ(folder.rfind("/tmp/", 0), 0u) << folder;
}

TEST_F(TempFolderTest, ThreadsAskingAtOnceGetTheSameFolder) {
    std::vector<std::string> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] { seen[i] = PrivateTempFolder(); });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_FALSE(seen[0].empty());
}

std::string ProcText(const std::string& path) {
    std::string text = testing::ReadFileBytes(path);
    return text.substr(0, text.find('\n'));
}

std::string StartTicks(pid_t pid) {
    const std::string stat = testing::ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        fields >> field;
    return field;
}

std::string OwnNamespace() {
    char buffer[256];
    const ssize_t n = ::readlink("/proc/self/ns/pid", buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// An owner record as the folders hold them, naming this process unless told
// otherwise.
std::string Record(const std::string& pid, const std::string& start, const std::string& boot,
                   const std::string& ns) {
    return "pid=" + pid + "\nstart=" + start + "\nboot=" + boot + "\nns=" + ns + "\nend\n";
}

// A folder left by a process that is gone is removed by the next saver; folders
// whose owner runs, or cannot be told, are left alone, and nothing is followed.
TEST_F(TempFolderTest, FoldersWhoseOwnerIsGoneAreRemovedAndNoOther) {
    // A process that made its folder and ended without removing it (a crash).
    const std::string record = base.File("crashed-folder");
    EXPECT_EXIT(
        {
            const std::string folder = PrivateTempFolder();
            WriteFileBytes(record, folder);
            WriteFileBytes(folder + "ssq0D.avi", "a movie copy");
            ::_exit(0);  // as a crash: nothing runs at exit
        },
        ::testing::ExitedWithCode(0), "");
    const std::string crashed = testing::ReadFileBytes(record);
    ASSERT_FALSE(crashed.empty());
    ASSERT_TRUE(FileExists(crashed + kTempFolderOwnerFile));

    const std::string me = std::to_string(::getpid());
    const std::string start = StartTicks(::getpid());
    const std::string boot = ProcText("/proc/sys/kernel/random/boot_id");
    const std::string ns = OwnNamespace();
    const struct Case {
        const char* name;
        const char* folder;
        std::string record;  // "" for none
        bool removed;
    } cases[] = {
        {"a pid given to a later process", "glowmere-Reused", Record(me, "1", boot, ns), true},
        {"an owner of an earlier boot", "glowmere-Booted", Record(me, start, "an-earlier-boot", ns),
         true},
        {"an owner that runs", "glowmere-Living", Record(me, start, boot, ns), false},
        {"another pid namespace", "glowmere-Elsewh", Record(me, "1", boot, "pid:[1]"), false},
        {"no record", "glowmere-NoRec1", "", false},
        {"half a record", "glowmere-Halfrc", Record(me, "1", boot, ns).substr(0, 20), false},
        {"not our name", "glowmere-toolongname", Record(me, "1", boot, ns), false},
        {"not our name either", "other-Reused", Record(me, "1", boot, ns), false},
    };
    for (const Case& c : cases) {
        const std::string folder = base.File(c.folder);
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << c.name;
        WriteFileBytes(folder + "/ssq0D.wav", "a track copy");
        if (!c.record.empty())
            WriteFileBytes(folder + "/" + kTempFolderOwnerFile, c.record);
    }
    // A link of our name to an abandoned folder elsewhere is not followed, and a
    // folder that holds a folder was not made by us.
    TempDir elsewhere;
    const std::string target = elsewhere.File("glowmere-Target");
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    WriteFileBytes(target + "/" + kTempFolderOwnerFile, Record(me, "1", boot, ns));
    ASSERT_EQ(::symlink(target.c_str(), base.File("glowmere-Linked").c_str()), 0);
    const std::string nested = base.File("glowmere-Nested");
    ASSERT_EQ(::mkdir(nested.c_str(), 0700), 0);
    WriteFileBytes(nested + "/" + kTempFolderOwnerFile, Record(me, "1", boot, ns));
    ASSERT_EQ(::mkdir((nested + "/inner").c_str(), 0700), 0);
    // A program that ended while it wrote a saver into its own folder left the
    // writer's folder inside: both go when both owners are gone, none when the
    // inner one's writer still runs.
    const auto folderWithWriter = [&](const std::string& name, const std::string& writer) {
        const std::string outer = base.File(name);
        EXPECT_EQ(::mkdir(outer.c_str(), 0700), 0);
        WriteFileBytes(outer + "/" + kTempFolderOwnerFile, Record(me, "1", boot, ns));
        const std::string inner = outer + "/.glowmere-AbCd12";
        EXPECT_EQ(::mkdir(inner.c_str(), 0700), 0);
        WriteFileBytes(inner + "/" + kTempFolderOwnerFile, writer);
        WriteFileBytes(inner + "/saver", "half a saver");
        return inner;
    };
    const std::string stopped = folderWithWriter("glowmere-Writng", Record(me, "1", boot, ns));
    const std::string writing = folderWithWriter("glowmere-Wrtng2", Record(me, start, boot, ns));
    const std::string mine = PrivateTempFolder();

    // /tmp is looked at too, and may hold folders of programs that ended there.
    EXPECT_GE(RemoveAbandonedTempFolders(), 3);
    EXPECT_FALSE(FileExists(crashed));
    for (const Case& c : cases)
        EXPECT_EQ(FileExists(base.File(c.folder)), !c.removed) << c.name;
    EXPECT_TRUE(FileExists(target + "/" + kTempFolderOwnerFile));
    EXPECT_TRUE(FileExists(base.File("glowmere-Linked")));
    EXPECT_TRUE(FileExists(nested + "/" + kTempFolderOwnerFile));
    EXPECT_FALSE(FileExists(stopped));
    EXPECT_FALSE(FileExists(base.File("glowmere-Writng")));
    EXPECT_TRUE(FileExists(writing + "/saver"));
    EXPECT_TRUE(FileExists(mine + kTempFolderOwnerFile));
    ::unlink(base.File("glowmere-Linked").c_str());
    ::rmdir((nested + "/inner").c_str());
}

TEST(TempCopyName, IsTheFixedStemPlusTheMembersExtension) {
    const struct {
        const char* member;
        const char* copy;
    } cases[] = {
        {"clip.avi", "ssq0D.avi"},
        {"Song.MP3", "ssq0D.MP3"},
        {"a.b.mpeg", "ssq0D.mpeg"},
        {"noext", "ssq0D.noext"},
        {"trailingdot.", "ssq0D."},
        {"", "ssq0D."},
        // A forged name cannot lead the copy out of the folder.
        {"x./../../etc/passwd", "ssq0D.passwd"},
        {"movie.avi/../../../evil", "ssq0D.evil"},
        {"..", "ssq0D."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TempCopyName(c.member), c.copy) << c.member;
    }
}

}  // namespace
}  // namespace glowmere
