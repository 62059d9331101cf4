/*
 * Implements the two byte sources and the whole-source reads. MemoryByteSource copies from a span
 * it does not own. FileRangeSource keeps an open descriptor with an offset and size, and turns
 * each range-relative position into a file offset for a positioned read. ReadAllBytes sizes a
 * vector to the source and needs a single ReadAt to deliver every byte; ReadFileRange pairs it
 * with a FileRangeSource.
 */
#include "platform/imaging/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "runtime/base/posix_io.h"
#include "runtime/base/regular_file.h"

namespace glowmere {

size_t MemoryByteSource::ReadAt(uint64_t pos, uint8_t* buf, size_t n) {
    if (pos >= bytes_.size())
        return 0;
    // The count is clamped to what remains: for a 10-byte span, a read of 5 bytes at pos 8 copies
    // 2.
    const size_t count = static_cast<size_t>(std::min<uint64_t>(n, bytes_.size() - pos));
    std::memcpy(buf, bytes_.data() + pos, count);
    return count;
}

FileRangeSource::~FileRangeSource() {
    Close();
}

bool FileRangeSource::Open(const std::string& path, uint64_t offset, uint64_t size) {
    // Closing first means reopening never leaks the previous descriptor, and any failure below
    // leaves the object closed.
    Close();
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return false;
    }
    const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    // Written as size > fileSize - offset so that offset + size cannot overflow. The subtraction
    // is safe because offset was just shown to be no more than fileSize.
    if (offset > fileSize || size > fileSize - offset) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    offset_ = offset;
    size_ = size;
    return true;
}

bool FileRangeSource::OpenWhole(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || st.st_size < 0)
        return false;
    // The size comes from stat on the path. Open then checks it again against fstat of the
    // descriptor it actually opened.
    return Open(path, 0, static_cast<uint64_t>(st.st_size));
}

void FileRangeSource::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    offset_ = size_ = 0;
}

size_t FileRangeSource::ReadAt(uint64_t pos, uint8_t* buf, size_t n) {
    if (fd_ < 0 || pos >= size_)
        return 0;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(n, size_ - pos));
    // A file that shrank under us ends the range early; an error reads as its end.
    const int64_t got = ReadUpToAt(fd_, buf, want, static_cast<int64_t>(offset_ + pos));
    return got < 0 ? 0 : static_cast<size_t>(got);
}

bool ReadAllBytes(ByteSource& src, std::vector<uint8_t>& out) {
    out.clear();
    const uint64_t size = src.Size();
    if (size > out.max_size())
        return false;
    try {
        out.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A single ReadAt must return the whole source. On a short count out is cleared, so no partial
    // data is handed back.
    if (size != 0 && src.ReadAt(0, out.data(), out.size()) != out.size()) {
        out.clear();
        return false;
    }
    return true;
}

bool ReadFileRange(const std::string& path, uint64_t offset, uint64_t size,
                   std::vector<uint8_t>& out) {
    out.clear();
    FileRangeSource src;
    if (!src.Open(path, offset, size))
        return false;
    return ReadAllBytes(src, out);
}

}  // namespace glowmere
