// Reads and writes on a descriptor that see a whole buffer through: each retries
// after an interrupt and goes on after a short transfer. The archive, the media
// devices, the image encoders and the desktop files all read and write this way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace glowmere {

// Reads up to `n` bytes at the current position; returns how many were read before
// the end of the file, or -1 on an error.
int64_t ReadUpTo(int fd, void* buffer, size_t n);

// Reads up to `n` bytes at `offset`, leaving the file's position alone; returns how
// many were read before the end of the file, or -1 on an error.
int64_t ReadUpToAt(int fd, void* buffer, size_t n, int64_t offset);

// Reads exactly `n` bytes at `offset`; false on an error or when the file ends
// first.
bool ReadExactlyAt(int fd, void* buffer, size_t n, int64_t offset);

// Writes all `n` bytes at the current position; false on an error (a write that
// takes nothing counts as one: it would never end).
bool WriteAll(int fd, const void* buffer, size_t n);

// The text of the small regular file `name` (opened relative to the folder `folder`,
// or to the current folder with AT_FDCWD), up to its first `most` bytes: the files
// of /proc tell no size, so it is read until its end or `most`. A link in the last
// place of `name` is not followed, and nothing waits on a pipe or a device: "" when
// the file cannot be opened or read or is no regular file. A caller that refuses a
// longer file asks for one byte more than it takes.
std::string ReadSmallFile(int folder, const char* name, size_t most);

}  // namespace glowmere
