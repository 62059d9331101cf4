/*
 * Stores and loads little-endian integers, counts and length-prefixed strings in one byte buffer,
 * and the constructor used fixes the direction. Writers append to data_. Readers advance pos_ from
 * zero, and each read calls Need first, so pos_ never passes the end and short data raises
 * SerialArchiveError. Strings are only ever written in the narrow form, but reading also accepts
 * the wide form and turns its UTF-16 units into UTF-8. The Exchange overloads let one field list
 * serve both storing and loading.
 */
#include "runtime/base/serial_archive.h"

#include <cstring>
#include <string_view>

#include "runtime/base/code_page.h"

namespace glowmere {

namespace {

constexpr uint32_t kReplacementChar = 0xFFFD;

}  // namespace

SerialArchive::SerialArchive() : storing_(true) {}

SerialArchive::SerialArchive(std::span<const uint8_t> data)
    : storing_(false), data_(data.begin(), data.end()) {}

SerialArchive::SerialArchive(std::vector<uint8_t> data) : storing_(false), data_(std::move(data)) {}

void SerialArchive::WriteBytes(const void* bytes, size_t size) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    data_.insert(data_.end(), p, p + size);
}

void SerialArchive::WriteByte(uint8_t v) {
    data_.push_back(v);
}

void SerialArchive::WriteUInt16(uint16_t v) {
    // Low byte first, so 0x1234 is stored as 34 12.
    WriteByte(static_cast<uint8_t>(v & 0xFF));
    WriteByte(static_cast<uint8_t>(v >> 8));
}

void SerialArchive::WriteUInt32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
        WriteByte(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

void SerialArchive::WriteString(const std::string& s) {
    const size_t n = s.size();
    if (n < 0xFF) {
        WriteByte(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteByte(0xFF);
        WriteUInt16(static_cast<uint16_t>(n));
    } else {
        WriteByte(0xFF);
        WriteUInt16(0xFFFF);
        WriteUInt32(static_cast<uint32_t>(n));
    }
    WriteBytes(s.data(), n);
}

void SerialArchive::WriteCount(uint32_t count) {
    // 0xFFFF is the escape to a following u32, so a count of 0xFFFF itself is written long: FF FF
    // FF FF 00 00.
    if (count < 0xFFFF) {
        WriteUInt16(static_cast<uint16_t>(count));
    } else {
        WriteUInt16(0xFFFF);
        WriteUInt32(count);
    }
}

void SerialArchive::Need(size_t size) const {
    if (size > Remaining())
        throw SerialArchiveError("archive data ends inside a field");
}

void SerialArchive::ReadBytes(void* bytes, size_t size) {
    Need(size);
    if (size > 0)
        std::memcpy(bytes, data_.data() + pos_, size);
    pos_ += size;
}

void SerialArchive::Skip(size_t size) {
    Need(size);
    pos_ += size;
}

uint8_t SerialArchive::ReadByte() {
    Need(1);
    return data_[pos_++];
}

uint16_t SerialArchive::ReadUInt16() {
    Need(2);
    const uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

uint32_t SerialArchive::ReadUInt32() {
    Need(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
}

size_t SerialArchive::ReadLengthPrefix(bool* wide) {
    const uint8_t b = ReadByte();
    if (b < 0xFF)
        return b;
    const uint16_t w = ReadUInt16();
    // 0xFFFE marks a wide string. Its real length follows in the same prefix format and is read by
    // recursing once; a second marker is rejected.
    if (w == 0xFFFE) {
        if (*wide)
            throw SerialArchiveError("archive string has two wide markers");
        *wide = true;
        return ReadLengthPrefix(wide);
    }
    // Only 0xFFFF is left here, and it means a u32 length follows.
    if (w < 0xFFFF)
        return w;
    return ReadUInt32();
}

std::string SerialArchive::ReadString(NarrowText narrow) {
    bool wide = false;
    const size_t length = ReadLengthPrefix(&wide);
    if (!wide) {
        Need(length);
        const std::string_view bytes(reinterpret_cast<const char*>(data_.data() + pos_), length);
        pos_ += length;
        // Bytes returns the stored bytes unchanged; Text passes them to LegacyTextToUtf8.
        return narrow == NarrowText::Bytes ? std::string(bytes) : LegacyTextToUtf8(bytes);
    }
    // Lengths count 16-bit units here; compare in units so a huge count cannot wrap.
    if (length > Remaining() / 2)
        throw SerialArchiveError("archive data ends inside a field");
    std::string out;
    // This reserves one byte per unit, and the UTF-8 output may grow past it.
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        uint32_t unit = ReadUInt16();
        // The size check above guarantees 2 * length bytes remain, so when i + 1 < length the next
        // unit can be peeked without Need.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length) {
            const uint16_t next = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
            if (next >= 0xDC00 && next < 0xE000) {
                pos_ += 2;
                ++i;
                // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
            } else {
                // A high surrogate without a low one after it becomes U+FFFD, and the unit after
                // it is read on its own in the next pass.
                unit = kReplacementChar;
            }
        } else if (unit >= 0xD800 && unit < 0xE000) {
            unit = kReplacementChar;
        }
        AppendUtf8(out, unit);
    }
    return out;
}

uint32_t SerialArchive::ReadCount() {
    const uint16_t w = ReadUInt16();
    if (w < 0xFFFF)
        return w;
    return ReadUInt32();
}

void SerialArchive::Exchange(int32_t& v) {
    // storing_ is fixed at construction, so one Serialize body writes when storing and fills its
    // fields when loading.
    if (storing_) {
        WriteInt32(v);
    } else {
        v = ReadInt32();
    }
}

void SerialArchive::Exchange(uint32_t& v) {
    if (storing_) {
        WriteUInt32(v);
    } else {
        v = ReadUInt32();
    }
}

void SerialArchive::Exchange(uint8_t& v) {
    if (storing_) {
        WriteByte(v);
    } else {
        v = ReadByte();
    }
}

void SerialArchive::Exchange(std::string& s) {
    if (storing_) {
        WriteString(s);
    } else {
        s = ReadString();
    }
}

}  // namespace glowmere
