// Removing a folder tree through descriptors: links are removed, never followed;
// the rules that leave a folder whole (another folder under the name, a refusal, a
// folder inside where none may be) touch nothing in it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "runtime/archive/folder_removal.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

class FolderRemovalTest : public ::testing::Test {
  protected:
    FolderRemovalTest() : parent_(::open(base.path().c_str(), O_RDONLY | O_DIRECTORY)) {
        WriteFileBytes(elsewhere.File("precious.txt"), "keep me");
    }
    ~FolderRemovalTest() override { ::close(parent_); }

    // A folder `name` in the base with a file, a read-only file, a nested folder and
    // links out of the tree (to a folder and to a file).
    std::string MakeTree(const std::string& name) {
        const std::string top = base.File(name);
        EXPECT_EQ(::mkdir(top.c_str(), 0700), 0);
        EXPECT_EQ(::mkdir((top + "/inner").c_str(), 0700), 0);
        WriteFileBytes(top + "/file", "x");
        WriteFileBytes(top + "/inner/read-only", "x");
        ::chmod((top + "/inner/read-only").c_str(), 0400);
        EXPECT_EQ(::symlink(elsewhere.path().c_str(), (top + "/inner/to-folder").c_str()), 0);
        EXPECT_EQ(::symlink(elsewhere.File("precious.txt").c_str(), (top + "/to-file").c_str()), 0);
        return top;
    }
    void ExpectElsewhereIntact() {
        EXPECT_EQ(ReadFileBytes(elsewhere.File("precious.txt")), "keep me");
    }

    TempDir base;
    TempDir elsewhere;
    int parent_;
};

TEST_F(FolderRemovalTest, TakesTheWholeTreeAndOnlyTheLinksOutOfIt) {
    const std::string top = MakeTree("tree");
    EXPECT_TRUE(RemoveFolderTree(parent_, "tree"));
    EXPECT_FALSE(FileExists(top));
    ExpectElsewhereIntact();

    // By path, with the trailing '/' that a private folder's path carries.
    const std::string again = MakeTree("again");
    FolderRemoval rules;
    rules.expected = FolderIdentityOf(again);
    ASSERT_TRUE(rules.expected);
    EXPECT_TRUE(RemoveFolderTreeAt(again + "/", rules));
    EXPECT_FALSE(FileExists(again));
    ExpectElsewhereIntact();
}

TEST_F(FolderRemovalTest, FoldersTheRulesDoNotAllowAreLeftWhole) {
    const std::string top = MakeTree("kept");
    const auto identity = FolderIdentityOf(top);
    ASSERT_TRUE(identity);
    ASSERT_EQ(::symlink(elsewhere.path().c_str(), base.File("link").c_str()), 0);
    ASSERT_EQ(::mkdir(base.File("other").c_str(), 0700), 0);
    WriteFileBytes(base.File("other/file"), "x");

    FolderRemoval otherFolder;
    otherFolder.expected = identity;
    FolderRemoval refused;
    refused.accept = [](int, const struct stat&) { return false; };
    FolderRemoval flatOnly;
    flatOnly.subfolders = std::make_shared<const FolderRemoval>(refused);
    const struct {
        const char* what;
        std::string name;
        FolderRemoval rules;
    } cases[] = {
        {"a link to a folder", "link", {}},
        {"a link, by path with a trailing '/'", "link/", {}},
        {"another folder than the one expected", "other", otherFolder},
        {"refused", "kept", refused},
        {"a folder inside where none may be", "kept", flatOnly},
        {"not there", "missing", {}},
        {"the parent", "..", {}},
        {"more than one component", "kept/inner", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.name.back() == '/') {
            EXPECT_FALSE(RemoveFolderTreeAt(base.File(c.name), c.rules));
        } else {
            EXPECT_FALSE(RemoveFolderTree(parent_, c.name, c.rules));
        }
        EXPECT_TRUE(FileExists(top + "/file"));
        EXPECT_TRUE(FileExists(top + "/inner/read-only"));
        EXPECT_TRUE(FileExists(base.File("link")));
        EXPECT_TRUE(FileExists(base.File("other/file")));
        ExpectElsewhereIntact();
    }

    // The folder expected goes, and so does one without folders inside.
    FolderRemoval same;
    same.expected = identity;
    EXPECT_TRUE(RemoveFolderTree(parent_, "kept", same));
    EXPECT_TRUE(RemoveFolderTree(parent_, "other", flatOnly));
    ExpectElsewhereIntact();
}

}  // namespace
}  // namespace glowmere
