// Copying members out of a saver file: into a named file, into a folder under the
// member's name (never outside it), and from several threads at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <atomic>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "runtime/archive/self_extractor.h"
#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::SaverBuilder;
using testing::TempDir;
using testing::WriteFileBytes;

// Tests how SelfExtractor copies members out of a saver file. Each test calls Make, which builds a
// saver with SaverBuilder in a temporary folder, loads its trailer into the extractor and opens
// one read-only descriptor. The extract calls take that descriptor, so Make must run before any of
// them. Member contents come from Bytes, a repeatable pattern whose seed makes each member differ,
// so every copy can be compared byte for byte. The last test shares one extractor between threads,
// and each thread uses its own descriptor.
std::string Bytes(size_t n, int seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        s[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed)) % 251);
    }
    return s;
}

// Fixture that owns the temporary folder, the saver path, the descriptor and the extractor. fd
// stays -1 until Make opens the file, so the destructor closes only a descriptor that was really
// opened.
class ExtractTest : public ::testing::Test {
  protected:
    // Writes a saver with the given members and reads it back.
    void Make(const std::vector<std::pair<std::string, std::string>>& members) {
        SaverBuilder b;
        b.SetStub("RUNTIME");
        for (const auto& [name, bytes] : members) {
            b.AddBlob(name, bytes);
        }
        saver = dir.File("saver.scr");
        ASSERT_EQ(b.Write(saver), ArcOk);
        extractor.Init(&strings, &settings, nullptr, &texts);
        ASSERT_EQ(extractor.ReadTrailer(saver), ArcOk);
        fd = ::open(saver.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
    }
    ~ExtractTest() override {
        if (fd >= 0) {
            ::close(fd);
        }
    }

    TempDir dir;
    std::string saver;
    int fd = -1;
    SaverStrings strings;
    SaverSettings settings;
    TextList texts;
    SelfExtractor extractor;
};

TEST_F(ExtractTest, CopiesEachMemberAndLeavesTheSourceAfterIt) {
    // Three full chunks plus five bytes, so the copy must finish with a short last chunk of five
    // bytes.
    const std::string big = Bytes(kCopyChunkSize * 3 + 5, 1);
    // The empty middle member checks that a zero-byte copy still creates a target file.
    Make({{"a.avi", Bytes(100, 2)}, {"zero.mp3", ""}, {"big.mpg", big}});
    const struct {
        int index;
        std::string bytes;
    } cases[] = {{0, Bytes(100, 2)}, {1, ""}, {2, big}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const std::string target = dir.File("copy" + std::to_string(c.index));
        ASSERT_EQ(extractor.ExtractFile(fd, c.index, target), ArcOk);
        EXPECT_EQ(ReadFileBytes(target), c.bytes);
        // For the empty member ReadFileBytes returns nothing whether or not the file exists, so
        // existence is checked on its own.
        EXPECT_TRUE(FileExists(target));
        const SEFileInfo* info = extractor.GetFileInfo(c.index);
        // After a copy the shared descriptor is left at the member's end, Offset plus Size, and
        // not at the start or end of the saver.
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), static_cast<off_t>(info->Offset + info->Size));
    }
    // An existing target is replaced, not appended to.
    WriteFileBytes(dir.File("old"), std::string(1000, 'o'));
    ASSERT_EQ(extractor.ExtractFile(fd, 0, dir.File("old")), ArcOk);
    EXPECT_EQ(ReadFileBytes(dir.File("old")), Bytes(100, 2));
}

TEST_F(ExtractTest, FailuresNameTheirCauseAndLeaveNoTarget) {
    Make({{"a.avi", Bytes(5000, 3)}});
    EXPECT_EQ(extractor.ExtractFile(fd, 0, dir.File("no/such/folder/x.avi")), ArcCannotCreate);
    // With only one member, index 1 is past the end and -1 is negative; both report ArcReadError
    // instead of reading elsewhere.
    EXPECT_EQ(extractor.ExtractFile(fd, 1, dir.File("x.avi")), ArcReadError);
    EXPECT_EQ(extractor.ExtractFile(fd, -1, dir.File("x.avi")), ArcReadError);
    // None of the three failed calls above may leave x.avi behind.
    EXPECT_FALSE(FileExists(dir.File("x.avi")));

    // The saver file ends inside the member (it was cut after it was read): the copy
    // stops, says so, and leaves no half file behind.
    const std::string whole = ReadFileBytes(saver);
    const std::string cutPath =
        dir.Write("cut.scr", whole.substr(0, extractor.GetFileInfo(0)->Offset + 1000));
    const int cut = ::open(cutPath.c_str(), O_RDONLY);
    ASSERT_GE(cut, 0);
    EXPECT_EQ(extractor.ExtractFile(cut, 0, dir.File("half.avi")), ArcReadError);
    EXPECT_FALSE(FileExists(dir.File("half.avi")));
    // A descriptor that cannot be read from at all.
    EXPECT_EQ(extractor.ExtractFile(-1, 0, dir.File("none.avi")), ArcReadError);
    ::close(cut);

    // A copy told to stop ends before its next chunk, also with no half file.
    const std::atomic<int> stop{1};
    // stop is already 1 when the call starts, so it ends before copying any chunk.
    EXPECT_EQ(extractor.ExtractFile(fd, 0, dir.File("stopped.avi"), &stop), ArcCancelled);
    EXPECT_FALSE(FileExists(dir.File("stopped.avi")));
}

TEST_F(ExtractTest, ExtractingIntoAFolderNeverLeavesIt) {
    struct Case {
        std::string member;
        const char* lands_as;  // nullptr: refused
    };
    // Leading folders and ".." parts are dropped and only the last name part is kept. Names with
    // no usable last part, such as "..", ".", "a/..", the empty name and a trailing slash, are
    // refused.
    const Case cases[] = {
        {"setup.exe", "setup.exe"},
        {"../escape.exe", "escape.exe"},
        {"../../../../../../../tmp/escape2.exe", "escape2.exe"},
        {"/etc/passwd", "passwd"},
        {"sub/dir/tune.mp3", "tune.mp3"},
        {"..", nullptr},
        {".", nullptr},
        {"a/..", nullptr},
        {"", nullptr},
        {"trailing/", nullptr},
    };
    std::vector<std::pair<std::string, std::string>> members;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each member's content carries its index, so the test can tell which member landed under
        // which name.
        members.push_back({cases[i].member, "content " + std::to_string(i)});
    }
    Make(members);

    TempDir outer;
    const std::string folder = outer.File("inner");
    std::filesystem::create_directory(folder);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.member);
        // With and without the trailing separator.
        const std::string given = i % 2 ? folder + "/" : folder;
        const ArchiveResult r = extractor.ExtractFileToFolder(fd, static_cast<int>(i), given);
        if (c.lands_as == nullptr) {
            EXPECT_EQ(r, ArcCannotCreate);
            continue;
        }
        ASSERT_EQ(r, ArcOk);
        EXPECT_EQ(ReadFileBytes(folder + "/" + c.lands_as), "content " + std::to_string(i));
    }
    // Nothing appeared next to the folder or anywhere above it.
    size_t outside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(outer.path())) {
        // The comparison adds one for each entry in outer that is not the inner folder.
        outside += entry.path().filename() != "inner";
    }
    EXPECT_EQ(outside, 0u);
    // An absolute path is checked too, because the deep "../" climb could reach /tmp from the
    // temporary folder.
    EXPECT_FALSE(FileExists("/tmp/escape2.exe"));
}

TEST_F(ExtractTest, WorkersMayCopyAtTheSameTimeWithTheirOwnHandles) {
    std::vector<std::pair<std::string, std::string>> members;
    for (int i = 0; i < 6; ++i) {
        // Each member is one chunk plus 999 bytes, so every worker reads at least twice and its
        // reads can interleave with other workers' reads.
        members.push_back({"m" + std::to_string(i) + ".mp3", Bytes(kCopyChunkSize + 999, i)});
    }
    Make(members);
    std::vector<std::thread> workers;
    // Slots start as ArcCannotOpen, so a worker that never stored a result shows up as a failure.
    std::vector<ArchiveResult> results(members.size(), ArcCannotOpen);
    for (size_t i = 0; i < members.size(); ++i) {
        // i is captured by value and each worker writes only its own slot, so results needs no
        // lock.
        workers.emplace_back([&, i] {
            // Each worker opens its own descriptor, because ExtractFile moves the file position
            // and a shared descriptor would be moved by the other workers' reads.
            const int own = ::open(saver.c_str(), O_RDONLY);
            results[i] =
                extractor.ExtractFile(own, static_cast<int>(i), dir.File("w" + std::to_string(i)));
            ::close(own);
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(results[i], ArcOk);
        EXPECT_EQ(ReadFileBytes(dir.File("w" + std::to_string(i))), members[i].second);
    }
}

}  // namespace
}  // namespace glowmere
