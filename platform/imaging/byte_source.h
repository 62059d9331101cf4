// Where a picture's bytes come from: a block of memory, or a byte range of a file
// (an archive member is exactly [offset, offset + size) of the saver file). Every
// read is bounded by the source's own size, so no decoder can reach past its member.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace glowmere {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Number of bytes the source holds.
    virtual uint64_t Size() const = 0;
    // Copies up to n bytes starting at `pos` into `buf`; returns how many were copied
    // (fewer at the end of the source, 0 past it or on a read error).
    virtual size_t ReadAt(uint64_t pos, uint8_t* buf, size_t n) = 0;
    // The whole source as one block when it already lies in memory, else null.
    virtual const uint8_t* Contiguous() const { return nullptr; }
};

class MemoryByteSource : public ByteSource {
  public:
    explicit MemoryByteSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    size_t ReadAt(uint64_t pos, uint8_t* buf, size_t n) override;
    const uint8_t* Contiguous() const override { return bytes_.data(); }

  private:
    std::span<const uint8_t> bytes_;
};

// A byte range of a file, read with pread. Open checks the range against the file's
// size, so a member record pointing past the end of the file is refused up front.
class FileRangeSource : public ByteSource {
  public:
    FileRangeSource() = default;
    FileRangeSource(const FileRangeSource&) = delete;
    FileRangeSource& operator=(const FileRangeSource&) = delete;
    ~FileRangeSource() override;

    // False when the file cannot be opened or [offset, offset + size) does not lie
    // inside it.
    bool Open(const std::string& path, uint64_t offset, uint64_t size);
    // The whole file.
    bool OpenWhole(const std::string& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    uint64_t Size() const override { return size_; }
    size_t ReadAt(uint64_t pos, uint8_t* buf, size_t n) override;

  private:
    int fd_ = -1;
    uint64_t offset_ = 0;
    uint64_t size_ = 0;
};

// Reads all of a source into `out`; false on a short read or when the memory
// cannot be had.
bool ReadAllBytes(ByteSource& src, std::vector<uint8_t>& out);

// Reads exactly the bytes [offset, offset + size) of a file.
bool ReadFileRange(const std::string& path, uint64_t offset, uint64_t size,
                   std::vector<uint8_t>& out);

}  // namespace glowmere
