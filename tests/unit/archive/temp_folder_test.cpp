// The runtime's private temporary folder and the names of member copies in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <thread>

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
    // Removes any folder this process already made before changing TMPDIR. The folder is kept per
    // process, so otherwise it would be reused under the old location.
    TempFolderTest() {
        const char* old = std::getenv("TMPDIR");
        hadTmpdir_ = old != nullptr;
        oldTmpdir_ = old ? old : "";
        RemoveTempFolder();
        ::setenv("TMPDIR", base.path().c_str(), 1);
    }
    // Restores TMPDIR exactly as it was, unsetting it when it had not been set.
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

// TempFolder rewrites the name in place to the folder path followed by the name and returns 1. A
// second call reuses the same folder.
TEST_F(TempFolderTest, OnePrivateFolderPerProcessUnderTmpdir) {
    std::string name = "ssq0D.avi";
    ASSERT_EQ(TempFolder(name), 1);
    const std::string folder = PrivateTempFolder();
    EXPECT_EQ(name, folder + "ssq0D.avi");
    // rfind with position 0 works as a starts-with test.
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

// EXPECT_EXIT runs the block in a forked child, which cannot return values, so the child writes
// its folder path to a file for the parent to read.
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
    // The child here only exits; removal must belong to the process that made the folder.
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(FileExists(mine));
}

// A TMPDIR that names a missing directory makes the folder fall back to /tmp.
TEST_F(TempFolderTest, FallsBackToTmpWhenTmpdirIsUnusable) {
    ::setenv("TMPDIR", (base.path() + "/missing").c_str(), 1);
    const std::string folder = PrivateTempFolder();
    EXPECT_EQ(folder.rfind("/tmp/", 0), 0u) << folder;
}

// Eight threads ask at the same moment; a set of size one shows they all got a single folder.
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

// As these cases show, the copy keeps only the text after the last dot or slash, or the whole name
// when it has neither. The stem therefore never gains a path separator.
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
