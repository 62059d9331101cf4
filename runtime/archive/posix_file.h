// A file descriptor that closes itself, and the few whole-buffer reads and writes
// the archive code needs (retrying after interrupts and short transfers): ReadUpTo
// and WriteAll are runtime/base's, given here with the descriptor they go with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/base/posix_io.h"

namespace glowmere {

class PosixFile {
  public:
    PosixFile() = default;
    explicit PosixFile(int fd) : fd_(fd) {}
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;
    PosixFile(PosixFile&& o) noexcept : fd_(o.Release()) {}
    PosixFile& operator=(PosixFile&& o) noexcept;
    ~PosixFile() { Close(); }

    // open(2) with O_CLOEXEC added; false when it fails.
    bool Open(const std::string& path, int flags, unsigned mode = 0666);
    // Opens `path` for reading only when it is a regular file, never waiting on
    // anything else (OpenRegularFile); false otherwise.
    bool OpenRegular(const std::string& path);
    // False when the descriptor was open and close(2) reported an error.
    bool Close();
    int Release();
    int fd() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }

    // The file's size, or -1.
    int64_t Size() const;

  private:
    int fd_ = -1;
};

}  // namespace glowmere
