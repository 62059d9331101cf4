// The whole-buffer reads and writes every layer shares, and the read of a small file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <thread>

#include "runtime/base/posix_io.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::TempDir;

// A descriptor that closes itself at the end of the test.
struct Fd {
    // This is -1 when the open failed, and the destructor checks for that.
    int fd;
    // The check keeps the destructor from closing -1 when an open in the test failed.
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

// ReadSmallFile looks up the name relative to a folder descriptor and returns at most the bound,
// so the 10-byte "long" with a bound of 8 gives "abcdefgh". A missing file, a symlink, a fifo and
// a folder all give an empty string, which reads the same as an empty file.
TEST(ReadSmallFile, ReadsUpToItsBoundAndNothingButARegularFile) {
    TempDir dir;
    dir.Write("empty", "");
    dir.Write("short", "abc");
    dir.Write("exact", "abcdefgh");
    dir.Write("long", "abcdefghij");
    ASSERT_EQ(::symlink(dir.File("short").c_str(), dir.File("link").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);  // would hang a blocking open
    ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0700), 0);
    // O_DIRECTORY makes the open fail unless the path is a folder. The descriptor then serves as
    // the base for the relative names below.
    const Fd folder{::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    ASSERT_GE(folder.fd, 0);
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"empty", ""},   {"short", "abc"}, {"exact", "abcdefgh"}, {"long", "abcdefgh"},
        {"missing", ""}, {"link", ""},     {"fifo", ""},          {"folder", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadSmallFile(folder.fd, c.name, 8), c.text) << c.name;
    // A whole path from the current folder; a file of /proc, which tells no size.
    EXPECT_EQ(ReadSmallFile(AT_FDCWD, dir.File("long").c_str(), 64), "abcdefghij");
    EXPECT_NE(ReadSmallFile(AT_FDCWD, "/proc/self/status", 8192).find("\nPid:"), std::string::npos);
}

// ReadUpTo returns the byte count, which is less than asked only at end of file, and -1 on error.
TEST(ReadUpTo, StopsAtTheCountOrTheEndAndTellsAnError) {
    TempDir dir;
    const std::string ten = dir.Write("ten", "abcdefghij");
    const std::string none = dir.Write("empty", "");
    // The path is held by reference. The two strings it refers to outlive the loop.
    const struct {
        const std::string& path;
        size_t count;
        int64_t got;
        const char* text;
    } cases[] = {
        {ten, 4, 4, "abcd"},
        {ten, 10, 10, "abcdefghij"},
        {ten, 16, 10, "abcdefghij"},  // the end comes first
        {none, 4, 0, ""},
    };
    // Each case opens its own descriptor, so every read starts at offset 0.
    for (const auto& c : cases) {
        const Fd file{::open(c.path.c_str(), O_RDONLY | O_CLOEXEC)};
        std::string buffer(c.count, '\0');
        EXPECT_EQ(ReadUpTo(file.fd, buffer.data(), c.count), c.got) << c.path << " " << c.count;
        EXPECT_EQ(buffer.substr(0, static_cast<size_t>(c.got)), c.text);
    }
    char byte = 0;
    const Fd folder{::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    // A folder opens but cannot be read.
    EXPECT_EQ(ReadUpTo(folder.fd, &byte, 1), -1);  // EISDIR
    // An invalid descriptor also gives -1.
    EXPECT_EQ(ReadUpTo(-1, &byte, 1), -1);
}

// ReadUpToAt reads at an explicit offset. An offset at or past the end gives 0, and the system
// refuses -1 and INT64_MAX, which gives -1. ReadExactlyAt succeeds only when all count bytes exist
// from the offset, so 8 bytes at offset 6 of a 10-byte file fail.
TEST(ReadAt, ReadsFromTheOffsetAndLeavesThePositionAlone) {
    TempDir dir;
    const Fd file{::open(dir.Write("ten", "abcdefghij").c_str(), O_RDONLY | O_CLOEXEC)};
    ASSERT_GE(file.fd, 0);
    const struct {
        int64_t offset;
        size_t count;
        int64_t upTo;  // what ReadUpToAt gives
        bool exactly;  // whether ReadExactlyAt succeeds
        const char* text;
    } cases[] = {
        {0, 4, 4, true, "abcd"},       {6, 4, 4, true, "ghij"},
        {6, 8, 4, false, "ghij"},  // the end comes first
        {10, 1, 0, false, ""},         {64, 1, 0, false, ""},
        {-1, 1, -1, false, ""},  // offsets the system refuses
        {INT64_MAX, 1, -1, false, ""},
    };
    for (const auto& c : cases) {
        std::string buffer(c.count, '\0');
        EXPECT_EQ(ReadUpToAt(file.fd, buffer.data(), c.count, c.offset), c.upTo) << c.offset;
        // The text is compared only when bytes were read.
        if (c.upTo > 0) {
            EXPECT_EQ(buffer.substr(0, static_cast<size_t>(c.upTo)), c.text);
        }
        // The same buffer is reused. The case checks only success.
        EXPECT_EQ(ReadExactlyAt(file.fd, buffer.data(), c.count, c.offset), c.exactly) << c.offset;
    }
    // After every positioned read the file position is still 0.
    EXPECT_EQ(::lseek(file.fd, 0, SEEK_CUR), 0);
    char byte = 0;
    EXPECT_EQ(ReadUpToAt(-1, &byte, 1, 0), -1);
    EXPECT_FALSE(ReadExactlyAt(-1, &byte, 1, 0));
}

// The writer sends "ab", "cd" and "e" as separate writes, so a single read may return only part of
// the data. ReadUpTo must keep reading until the writer closes its end, and the 8-byte request
// then returns 5 at end of file.
TEST(ReadUpTo, GathersWhatArrivesInPieces) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const Fd reader{ends[0]};
    std::thread writer([fd = ends[1]] {
        for (const char* piece : {"ab", "cd", "e"}) {
            (void)!::write(fd, piece, std::char_traits<char>::length(piece));
            std::this_thread::yield();
        }
        ::close(fd);
    });
    std::string buffer(8, '\0');
    const int64_t got = ReadUpTo(reader.fd, buffer.data(), buffer.size());
    // The read above returns only after the writer closes its end, so this join cannot wait
    // forever.
    writer.join();
    ASSERT_EQ(got, 5);
    EXPECT_EQ(buffer.substr(0, 5), "abcde");
}

// WriteAll must return true only after every byte is accepted. It must also go on after partial
// writes, which 1 MiB into a pipe forces.
TEST(WriteAll, WritesEveryByteOrFails) {
    // More than a pipe holds, so that the writer waits for the reader on the way.
    const std::string bytes(1 << 20, 'x');
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::string received;
    // The reader drains the pipe into the string. Without it the writer would block once the pipe
    // fills.
    std::thread reader([fd = ends[0], &received] {
        char chunk[4096];
        ssize_t n;
        while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
            received.append(chunk, static_cast<size_t>(n));
        ::close(fd);
    });
    const bool written = WriteAll(ends[1], bytes.data(), bytes.size());
    ::close(ends[1]);
    reader.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(received, bytes);

    // "/dev/full" fails every write for lack of space, and a read-only descriptor rejects writes.
    // Together with -1 they give three failing targets.
    const Fd full{::open("/dev/full", O_WRONLY | O_CLOEXEC)};  // ENOSPC on every write
    TempDir dir;
    const Fd readOnly{::open(dir.Write("r", "").c_str(), O_RDONLY | O_CLOEXEC)};
    for (const int fd : {full.fd, readOnly.fd, -1})
        EXPECT_FALSE(WriteAll(fd, "abc", 3)) << fd;
}

}  // namespace
}  // namespace glowmere
