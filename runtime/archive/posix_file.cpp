/*
 * Implements the self-closing descriptor: opening it (plainly or as a regular file only), closing
 * it, handing it off and asking its size. Every open first closes the descriptor already held, so
 * one object never leaks an earlier one. Release hands ownership out, and moves build on it.
 */
#include "runtime/archive/posix_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/base/regular_file.h"

namespace glowmere {

PosixFile& PosixFile::operator=(PosixFile&& o) noexcept {
    if (this != &o) {
        // The old descriptor is closed before taking o's, and o is left at -1.
        Close();
        fd_ = o.Release();
    }
    return *this;
}

bool PosixFile::Open(const std::string& path, int flags, unsigned mode) {
    Close();
    do {
        // Retried while a signal interrupts the call; O_CLOEXEC keeps the descriptor out of
        // programs this one starts.
        fd_ = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (fd_ < 0 && errno == EINTR);
    return fd_ >= 0;
}

bool PosixFile::OpenRegular(const std::string& path) {
    Close();
    fd_ = OpenRegularFile(path);
    return fd_ >= 0;
}

bool PosixFile::Close() {
    if (fd_ < 0) {
        return true;
    }
    // close(2) must not be retried on EINTR: the descriptor is gone either way.
    const int r = ::close(fd_);
    fd_ = -1;
    return r == 0 || errno == EINTR;
}

int PosixFile::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

int64_t PosixFile::Size() const {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

}  // namespace glowmere
