// A buffered, bounded forward reader over a ByteSource for the small picture
// readers: every read either delivers all it was asked for or fails, so a short
// or damaged file ends the decode instead of leaving bytes undefined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/imaging/byte_source.h"

namespace glowmere {

class ByteReader {
  public:
    explicit ByteReader(ByteSource& src);

    uint64_t Size() const { return size_; }
    uint64_t Position() const { return bufferStart_ + bufferPos_; }
    uint64_t Remaining() const { return size_ - Position(); }

    // Moves to `pos`; false (position unchanged) past the end of the source.
    bool Seek(uint64_t pos);
    bool Skip(uint64_t n);

    // Exactly n bytes, or false.
    bool Read(void* dst, size_t n);
    // The next byte, or -1 at the end of the source.
    int Next() {
        if (bufferPos_ < bufferLength_)
            return buffer_[bufferPos_++];
        return Refill() ? buffer_[bufferPos_++] : -1;
    }

    bool U8(uint8_t& v);
    bool U16LE(uint16_t& v);
    bool U32LE(uint32_t& v);
    bool U16BE(uint16_t& v);
    bool U32BE(uint32_t& v);

  private:
    bool Refill();

    ByteSource& src_;
    uint64_t size_;
    std::vector<uint8_t> buffer_;
    uint64_t bufferStart_ = 0;  // source position of buffer_[0]
    size_t bufferLength_ = 0;   // valid bytes in buffer_
    size_t bufferPos_ = 0;      // next byte to hand out
};

}  // namespace glowmere
