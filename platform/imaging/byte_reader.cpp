/*
 * Implements ByteReader's buffering with a 64 KiB window over the source. The window is described
 * by bufferStart_, bufferLength_ and bufferPos_, so Position is bufferStart_ + bufferPos_. A Seek
 * inside the window only moves bufferPos_; a Seek elsewhere empties the window at the new place,
 * and the next Next or Read refills from there. Read serves small requests through the window and
 * sends large ones straight to the source. The integer readers are built on Read and differ only
 * in byte order.
 */
#include "platform/imaging/byte_reader.h"

#include <algorithm>
#include <cstring>

namespace glowmere {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

}  // namespace

ByteReader::ByteReader(ByteSource& src) : src_(src), size_(src.Size()), buffer_(kBufferSize) {}

bool ByteReader::Refill() {
    // Adding the old length moves the window start to the first unread byte. After a Seek outside
    // the window the length is 0, so the refill starts at the sought position.
    bufferStart_ += bufferLength_;
    bufferPos_ = 0;
    bufferLength_ = 0;
    if (bufferStart_ >= size_)
        return false;
    bufferLength_ = src_.ReadAt(bufferStart_, buffer_.data(), buffer_.size());
    return bufferLength_ > 0;
}

bool ByteReader::Seek(uint64_t pos) {
    if (pos > size_)
        return false;
    // The upper bound is inclusive, so seeking just past the window keeps it. bufferPos_ then
    // equals bufferLength_, and the next read refills from that exact position.
    if (pos >= bufferStart_ && pos <= bufferStart_ + bufferLength_) {
        bufferPos_ = static_cast<size_t>(pos - bufferStart_);
        return true;
    }
    bufferStart_ = pos;
    bufferLength_ = 0;
    bufferPos_ = 0;
    return true;
}

bool ByteReader::Skip(uint64_t n) {
    // Checking Remaining first means Position() + n can never exceed size_, so the sum cannot
    // overflow.
    return n <= Remaining() && Seek(Position() + n);
}

bool ByteReader::Read(void* dst, size_t n) {
    if (n > Remaining())
        return false;
    auto* out = static_cast<uint8_t*>(dst);
    while (n > 0) {
        if (bufferPos_ == bufferLength_) {
            // Large reads go straight to the caller's memory.
            if (n >= buffer_.size()) {
                const uint64_t pos = Position();
                // For example, an 80 KiB read with an empty window bypasses the buffer entirely.
                // Afterwards the window is empty and starts at the end of that read.
                if (src_.ReadAt(pos, out, n) != n)
                    return false;
                bufferStart_ = pos + n;
                bufferLength_ = bufferPos_ = 0;
                return true;
            }
            if (!Refill())
                return false;
        }
        const size_t take = std::min(n, bufferLength_ - bufferPos_);
        std::memcpy(out, buffer_.data() + bufferPos_, take);
        bufferPos_ += take;
        out += take;
        n -= take;
    }
    return true;
}

bool ByteReader::U8(uint8_t& v) {
    const int c = Next();
    if (c < 0)
        return false;
    v = static_cast<uint8_t>(c);
    return true;
}

bool ByteReader::U16LE(uint16_t& v) {
    uint8_t b[2];
    if (!Read(b, 2))
        return false;
    // For example, the bytes 0x34 0x12 give 0x1234 here and 0x3412 in U16BE.
    v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool ByteReader::U32LE(uint32_t& v) {
    uint8_t b[4];
    if (!Read(b, 4))
        return false;
    v = b[0] | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
    return true;
}

bool ByteReader::U16BE(uint16_t& v) {
    uint8_t b[2];
    if (!Read(b, 2))
        return false;
    v = static_cast<uint16_t>((b[0] << 8) | b[1]);
    return true;
}

bool ByteReader::U32BE(uint32_t& v) {
    uint8_t b[4];
    if (!Read(b, 4))
        return false;
    v = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
    return true;
}

}  // namespace glowmere
