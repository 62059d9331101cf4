/*
 * Wraps read, pread and write in loops that retry on EINTR and continue after short transfers.
 * ReadUpTo and ReadUpToAt share ReadLoop and differ only in the single call it repeats.
 * ReadSmallFile builds on ReadUpTo to read a bounded prefix of a regular file, opened without
 * following a final link and without blocking.
 */
#include "runtime/base/posix_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glowmere {

namespace {

// Reads until `n` bytes, the end or an error (-1); `once(at, left, done)` is one
// read or pread of at most `left` bytes into `at`, `done` bytes in.
template <typename ReadOnce>
int64_t ReadLoop(void* buffer, size_t n, ReadOnce once) {
    auto* p = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < n) {
        // done is passed in so the pread variant can move its offset past what was already read;
        // the read variant relies on the file position advancing.
        const ssize_t r = once(p + done, n - done, done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // Zero means end of file, and the count so far is returned, which may be less than n.
        if (r == 0)
            break;
        done += static_cast<size_t>(r);
    }
    return static_cast<int64_t>(done);
}

}  // namespace

int64_t ReadUpTo(int fd, void* buffer, size_t n) {
    return ReadLoop(buffer, n,
                    [fd](char* at, size_t left, size_t) { return ::read(fd, at, left); });
}

int64_t ReadUpToAt(int fd, void* buffer, size_t n, int64_t offset) {
    return ReadLoop(buffer, n, [fd, offset](char* at, size_t left, size_t done) {
        // Each call reads at offset + done, so the descriptor's own position never moves.
        return ::pread(fd, at, left, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    });
}

bool ReadExactlyAt(int fd, void* buffer, size_t n, int64_t offset) {
    // A short count and -1 both differ from n. For n of 0 this returns true without reading.
    return ReadUpToAt(fd, buffer, n, offset) == static_cast<int64_t>(n);
}

bool WriteAll(int fd, const void* buffer, size_t n) {
    const auto* p = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::write(fd, p + done, n - done);
        if (r < 0 && errno == EINTR)
            continue;
        // A write of zero bytes with data left counts as failure, so the loop cannot spin forever.
        if (r <= 0)
            return false;
        done += static_cast<size_t>(r);
    }
    return true;
}

std::string ReadSmallFile(int folder, const char* name, size_t most) {
    const int fd =
        ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        text.resize(most);
        const int64_t got = ReadUpTo(fd, text.data(), text.size());
        // A read error yields "" rather than partial text, and a short file shrinks the string to
        // its length. For example, most 4097 and a 12-byte file give 12 bytes.
        text.resize(got < 0 ? 0 : static_cast<size_t>(got));
    }
    ::close(fd);
    return text;
}

}  // namespace glowmere
