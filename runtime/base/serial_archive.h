// SerialArchive: the byte conventions of the class library's archive that the project
// file and the objects in it are written with: little-endian integers, counts, and
// strings with a length prefix. One object either stores into its buffer or loads
// from a buffer it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace glowmere {

// Thrown when loading runs past the end of the data or meets a malformed string;
// the caller reports the file as damaged.
class SerialArchiveError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// How a narrow string's bytes come back: as text (UTF-8 as it stands, anything else
// taken as Windows-1252, in which old projects made on Windows hold their texts), or
// as the bytes stored, for a file name, which on Linux may be any bytes.
enum class NarrowText { Text, Bytes };

class SerialArchive {
  public:
    // An archive that stores into its own, initially empty buffer.
    SerialArchive();
    // An archive that loads from a copy of `data`.
    explicit SerialArchive(std::span<const uint8_t> data);
    explicit SerialArchive(std::vector<uint8_t> data);

    bool IsStoring() const { return storing_; }
    bool IsLoading() const { return !storing_; }

    // Everything stored so far, or the data being loaded.
    const std::vector<uint8_t>& Data() const { return data_; }
    // Loading position; bytes not yet read.
    size_t Position() const { return pos_; }
    size_t Remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ >= data_.size(); }

    // Storing.
    void WriteBytes(const void* bytes, size_t size);
    void WriteByte(uint8_t v);
    void WriteUInt16(uint16_t v);
    void WriteUInt32(uint32_t v);
    void WriteInt32(int32_t v) { WriteUInt32(static_cast<uint32_t>(v)); }
    // Length prefix: one byte below 255; else 0xFF and a u16 below 0xFFFE; else 0xFF,
    // the u16 0xFFFF and a u32. Then the bytes, no terminator.
    void WriteString(const std::string& s);
    // A u16 below 0xFFFF; else the u16 0xFFFF and a u32.
    void WriteCount(uint32_t count);

    // Loading; each throws SerialArchiveError when the data ends early.
    void ReadBytes(void* bytes, size_t size);
    // Passes over `size` bytes without reading them anywhere.
    void Skip(size_t size);
    uint8_t ReadByte();
    uint16_t ReadUInt16();
    uint32_t ReadUInt32();
    int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
    // Accepts the narrow form above and the wide form (0xFF, the u16 0xFFFE, then a
    // prefix of the same kind counting UTF-16 units and the units themselves), which
    // comes back as UTF-8. Narrow bytes come back as `narrow` says: as text, bytes
    // that are not UTF-8 were written on Windows and are taken as Windows-1252. A
    // length beyond the bytes left is refused before anything is allocated for it.
    std::string ReadString(NarrowText narrow = NarrowText::Text);
    uint32_t ReadCount();

    // Both directions at once, for Serialize functions that share one field list.
    void Exchange(int32_t& v);
    void Exchange(uint32_t& v);
    void Exchange(uint8_t& v);
    void Exchange(std::string& s);

  private:
    void Need(size_t size) const;
    size_t ReadLengthPrefix(bool* wide);

    bool storing_;
    std::vector<uint8_t> data_;
    size_t pos_ = 0;
};

}  // namespace glowmere
