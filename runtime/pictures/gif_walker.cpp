/*
 * Walks a GIF held in memory block by block without decoding any pixels. GifBlockKindAt names the
 * block at a position, and GifBlockLength measures it, sub-blocks included. WalkGraphicBlock
 * chains the two to step over one frame: skipped extensions, an optional control extension, then
 * an image or plain text. CountGifGraphicBlocks repeats that walk from the end of the header, and
 * MakeOneFrameGif copies the header and one walked range into a new GIF with its own trailer. A
 * length is checked against the data size before the bytes it covers are read.
 */
#include "runtime/pictures/gif_walker.h"

#include <cstring>

namespace glowmere {
namespace {

// Little-endian 16-bit value; the caller must already know that pos + 1 lies inside the data.
int Word(std::span<const uint8_t> data, size_t pos) {
    return data[pos] | (data[pos + 1] << 8);
}

// Length-prefixed chunks ending with a 0 byte, which counts.
bool SubBlocksEnd(std::span<const uint8_t> data, size_t pos, size_t& end) {
    // Each chunk is one length byte plus that many bytes, so the bytes 3, a, b, c, 0 end five
    // bytes later, just past the closing zero.
    for (;;) {
        if (pos >= data.size())
            return false;
        const size_t len = data[pos];
        pos += 1 + len;
        // Checked after the step, so a length byte claiming more than remains fails; pos may equal
        // the size only after the closing zero.
        if (pos > data.size())
            return false;
        if (len == 0) {
            end = pos;
            return true;
        }
    }
}

bool FixedThenSubBlocks(std::span<const uint8_t> data, size_t pos, size_t fixed, size_t& length) {
    // Written as a subtraction so it cannot overflow; GifBlockLength has already made sure pos
    // lies inside the data.
    if (fixed > data.size() - pos)
        return false;
    size_t end = 0;
    if (!SubBlocksEnd(data, pos + fixed, end))
        return false;
    // The length is counted from the block's first byte, fixed part included.
    length = end - pos;
    return true;
}

bool IsSkippedExtension(int kind) {
    return kind == GifBlockApplication || kind == GifBlockComment;
}

bool SkipExtensions(std::span<const uint8_t> data, size_t& pos, int& kind) {
    kind = GifBlockKindAt(data, pos);
    // A malformed application or comment extension fails the walk instead of being read as the
    // next block.
    while (IsSkippedExtension(kind)) {
        size_t len = 0;
        if (!GifBlockLength(data, pos, kind, len))
            return false;
        pos += len;
        kind = GifBlockKindAt(data, pos);
    }
    return true;
}

}  // namespace

bool HasGifSignature(std::span<const uint8_t> data) {
    return data.size() >= 6 && (std::memcmp(data.data(), "GIF87a", 6) == 0 ||
                                std::memcmp(data.data(), "GIF89a", 6) == 0);
}

bool ReadGifHeader(std::span<const uint8_t> data, GifHeader& header) {
    header = GifHeader{};
    if (!HasGifSignature(data) || data.size() < 13)
        return false;
    header.Width = Word(data, 6);
    header.Height = Word(data, 8);
    const uint8_t packed = data[10];
    if (packed & 0x80)
        header.GlobalColorTableSize = size_t{3} << ((packed & 7) + 1);
    return header.Size() <= data.size();
}

int GifBlockKindAt(std::span<const uint8_t> data, size_t pos) {
    if (pos >= data.size())
        return GifBlockOther;
    switch (data[pos]) {
        case 0x2C:
            return GifBlockImage;
        case 0x3B:
            return GifBlockTrailer;
        case 0x21:
            // An 0x21 as the last byte has no label to read, so it counts as other data.
            if (pos + 1 >= data.size())
                return GifBlockOther;
            switch (data[pos + 1]) {
                case 0xFF:
                    return GifBlockApplication;
                case 0xFE:
                    return GifBlockComment;
                case 0xF9:
                    return GifBlockControl;
                case 0x01:
                    return GifBlockPlainText;
                default:
                    return GifBlockOther;
            }
        default:
            return GifBlockOther;
    }
}

bool GifBlockLength(std::span<const uint8_t> data, size_t pos, int kind, size_t& length) {
    if (pos >= data.size())
        return false;
    switch (kind) {
        case GifBlockApplication:
            return FixedThenSubBlocks(data, pos, 14, length);
        case GifBlockComment:
            return FixedThenSubBlocks(data, pos, 2, length);
        case GifBlockControl:
            // Introducer, label, size byte, packed field, two delay bytes, transparent index and
            // the closing zero: 8 bytes.
            if (8 > data.size() - pos)
                return false;
            length = 8;
            return true;
        case GifBlockPlainText:
            return FixedThenSubBlocks(data, pos, 15, length);
        case GifBlockImage: {
            // Descriptor, local colour table, minimum code size, then the data.
            if (10 > data.size() - pos)
                return false;
            // The image descriptor's packed field; packed 0x82 announces a local table of 3 << 3 =
            // 24 bytes.
            const uint8_t packed = data[pos + 9];
            const size_t table = (packed & 0x80) ? size_t{3} << ((packed & 7) + 1) : 0;
            // Ten descriptor bytes, the local table, then the one byte of minimum code size before
            // the data sub-blocks.
            return FixedThenSubBlocks(data, pos, 10 + table + 1, length);
        }
        case GifBlockTrailer:
            length = 1;
            return true;
        default:
            return false;
    }
}

bool WalkGraphicBlock(std::span<const uint8_t> data, size_t& pos, GifFrameInfo* info) {
    // The walk runs on a copy, so pos only moves when the whole block is found.
    size_t p = pos;
    GifFrameInfo values;
    int kind = GifBlockOther;
    if (!SkipExtensions(data, p, kind))
        return false;
    if (kind == GifBlockControl) {
        size_t len = 0;
        if (!GifBlockLength(data, p, kind, len))
            return false;
        // Disposal sits in bits 2 to 4 and the transparency flag in bit 0; the delay follows the
        // packed byte.
        const uint8_t flags = data[p + 3];
        values.Delay = Word(data, p + 4);
        values.Disposal = (flags >> 2) & 7;
        values.Transparent = flags & 1;
        p += len;
        if (!SkipExtensions(data, p, kind))
            return false;
    }
    // A plain-text block counts as a frame but keeps the default position and size of zero.
    if (kind != GifBlockImage && kind != GifBlockPlainText)
        return false;
    size_t len = 0;
    if (!GifBlockLength(data, p, kind, len))
        return false;
    if (kind == GifBlockImage) {
        values.Left = Word(data, p + 1);
        values.Top = Word(data, p + 3);
        values.Width = Word(data, p + 5);
        values.Height = Word(data, p + 7);
    }
    pos = p + len;
    if (info)
        *info = values;
    return true;
}

int CountGifGraphicBlocks(std::span<const uint8_t> data) {
    GifHeader header;
    if (!ReadGifHeader(data, header))
        return 0;
    size_t pos = header.Size();
    int count = 0;
    // Counting stops at the first failure, the trailer included, so a truncated last frame is not
    // counted.
    while (WalkGraphicBlock(data, pos, nullptr))
        ++count;
    return count;
}

std::vector<uint8_t> MakeOneFrameGif(std::span<const uint8_t> data, const GifHeader& header,
                                     size_t blockStart, size_t blockEnd) {
    std::vector<uint8_t> gif;
    // An impossible range gives an empty vector.
    if (header.Size() > data.size() || blockStart > blockEnd || blockEnd > data.size())
        return gif;
    gif.reserve(header.Size() + (blockEnd - blockStart) + 1);
    gif.insert(gif.end(), data.begin(), data.begin() + static_cast<ptrdiff_t>(header.Size()));
    gif.insert(gif.end(), data.begin() + static_cast<ptrdiff_t>(blockStart),
               data.begin() + static_cast<ptrdiff_t>(blockEnd));
    gif.push_back(0x3B);
    return gif;
}

}  // namespace glowmere
