// Removing a folder tree through descriptors: links are removed, never followed;
// the rules that leave a folder whole (another folder under the name, a refusal, a
// folder inside where none may be) touch nothing in it; a folder inside on another
// mount is never entered.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "runtime/archive/folder_removal.h"
#include "tests/support/forked.h"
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

// For a forked child: a mount namespace of its own, whose mounts no other process
// sees and which goes with the child. As root, or else as this user in a user
// namespace of its own; false when the system allows neither.
bool EnterOwnMountNamespace() {
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            return false;
    } else {
        const std::string uid = std::to_string(::geteuid());
        const std::string gid = std::to_string(::getegid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
            !WriteFileBytes("/proc/self/setgroups", "deny") ||
            !WriteFileBytes("/proc/self/uid_map", uid + " " + uid + " 1") ||
            !WriteFileBytes("/proc/self/gid_map", gid + " " + gid + " 1"))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A folder bound inside from the same file system (which has the device of its
// surroundings), or a file system of its own mounted there: what is in it stays,
// and so does the folder it is in, which says it could not go whole.
TEST_F(FolderRemovalTest, AFolderOnAnotherMountInsideIsNeverEntered) {
    constexpr int kNoMounts = 100;
    FolderRemoval everyFolderAllowed;
    everyFolderAllowed.subfolders = std::make_shared<const FolderRemoval>();
    const struct {
        const char* what;
        bool bind;
        FolderRemoval rules;
        bool restGoes;  // what is not on the other mount goes
    } cases[] = {
        {"a folder bound from this file system", true, {}, true},
        {"a tmpfs", false, {}, true},
        {"with rules for the folders inside", true, everyFolderAllowed, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "top" + std::to_string(n++);
        const std::string top = base.File(name);
        ASSERT_EQ(::mkdir(top.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((top + "/mounted").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((top + "/inner").c_str(), 0700), 0);
        ASSERT_TRUE(WriteFileBytes(top + "/file", "x"));
        ASSERT_TRUE(WriteFileBytes(top + "/inner/file", "x"));
        const std::string source = elsewhere.File(name);
        ASSERT_EQ(::mkdir(source.c_str(), 0700), 0);
        ASSERT_TRUE(WriteFileBytes(source + "/kept", "keep me"));

        const int outcome = testing::RunForked([&] {
            if (!EnterOwnMountNamespace())
                return kNoMounts;
            const std::string at = top + "/mounted";
            if (c.bind ? ::mount(source.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0
                       : ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") != 0 ||
                             !WriteFileBytes(at + "/kept", "keep me"))
                return kNoMounts;
            // A descriptor opened before the mounts would not see them.
            const bool removed = RemoveFolderTreeAt(top, c.rules);
            return (removed ? 1 : 0) | (ReadFileBytes(at + "/kept") == "keep me" ? 0 : 2) |
                   (FileExists(top) ? 0 : 4) | (FileExists(top + "/file") == !c.restGoes ? 0 : 8) |
                   (FileExists(top + "/inner") == !c.restGoes ? 0 : 16);
        });
        if (outcome == kNoMounts)
            GTEST_SKIP() << "this system lets the tests mount nothing, not even in a namespace";
        // 1: said it went; 2: the other mount was emptied; 4: the top went; 8, 16:
        // what the removal may take did not go (or did against the rules).
        EXPECT_EQ(outcome, 0);
        EXPECT_EQ(ReadFileBytes(source + "/kept"), "keep me");
    }
}

}  // namespace
}  // namespace glowmere
