// A file descriptor that closes itself, and the few whole-buffer reads and writes
// the archive code needs (retrying after interrupts and short transfers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

// Reads up to `n` bytes at the current position; returns how many were read before
// the end of the file, or -1 on an error.
int64_t ReadUpTo(int fd, void* buffer, size_t n);
// Reads exactly `n` bytes at `offset` without moving the file position.
bool ReadExactlyAt(int fd, void* buffer, size_t n, int64_t offset);
// Writes all `n` bytes at the current position.
bool WriteAll(int fd, const void* buffer, size_t n);

}  // namespace glowmere
