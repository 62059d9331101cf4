/*
 * Decodes the flattened composite image of a PSD file. ReadPsd validates the header, reads the
 * palette for indexed mode and skips the other sections. It then checks that the packed or raw
 * data can cover every row before StartPicture makes the bitmap. Each needed channel is written
 * into one byte lane of every pixel, and a last pass over the bitmap turns the lanes into colours
 * by mode. DecodePsd passes the result through EndDecode.
 */
#include "platform/imaging/psd_decoder.h"

#include <array>
#include <cstring>
#include <vector>

#include "platform/imaging/byte_reader.h"
#include "platform/imaging/decoder_support.h"

namespace glowmere {
namespace {

enum ColourMode : uint16_t {
    kBitmap = 0,
    kGrey = 1,
    kIndexed = 2,
    kRgb = 3,
    kCmyk = 4,
    kMultichannel = 7,
    kDuotone = 8,
};

enum Compression : uint16_t { kRaw = 0, kPackBits = 1 };

// Gives how many channels a colour mode needs for its colours; 0 marks a mode this reader refuses,
// which is any value not listed.
unsigned ChannelsNeeded(uint16_t mode) {
    switch (mode) {
        case kRgb:
            return 3;
        case kCmyk:
            return 4;
        case kBitmap:
        case kGrey:
        case kIndexed:
        case kMultichannel:
        case kDuotone:
            return 1;
        default:
            return 0;
    }
}

// PackBits: a count byte n, then n + 1 literal bytes (n < 128) or one byte
// repeated 257 - n times (n > 128); 128 is a no-op. False when the packed row does
// not fill `row` exactly from its `packed` bytes.
bool UnpackBits(const uint8_t* packed, size_t size, std::vector<uint8_t>& row) {
    size_t in = 0, out = 0;
    while (out < row.size()) {
        if (in >= size)
            return false;
        const uint8_t n = packed[in++];
        if (n < 128) {
            const size_t count = size_t{n} + 1;
            // A literal run must fit both what is left of the packed bytes and what is left of the
            // row; overrunning either fails rather than clamping.
            if (count > size - in || count > row.size() - out)
                return false;
            std::memcpy(&row[out], &packed[in], count);
            in += count;
            out += count;
        } else if (n > 128) {
            const size_t count = 257 - size_t{n};
            // A repeat needs its one value byte, and its count must not pass the row's end.
            if (in >= size || count > row.size() - out)
                return false;
            std::memset(&row[out], packed[in++], count);
            out += count;
        }
    }
    return true;
}

}  // namespace

bool IsPsdSignature(std::span<const uint8_t> head) {
    return head.size() >= 6 && std::memcmp(head.data(), "8BPS", 4) == 0 && head[4] == 0 &&
           (head[5] == 1 || head[5] == 2);
}

namespace {

bool ReadPsd(ByteSource& src, const DecodeOptions& options, DecodedPicture& out) {
    ByteReader in(src);
    uint8_t magic[4];
    uint16_t version = 0, channels = 0, depth = 0, mode = 0;
    uint32_t height = 0, width = 0;
    if (!in.Read(magic, 4) || !in.U16BE(version) || !in.Skip(6) || !in.U16BE(channels) ||
        !in.U32BE(height) || !in.U32BE(width) || !in.U16BE(depth) || !in.U16BE(mode)) {
        return DecodeFailure(out, "PSD header ends early");
    }
    if (std::memcmp(magic, "8BPS", 4) != 0)
        return DecodeFailure(out, "not a PSD picture");
    if (version != 1)
        return DecodeFailure(out, "large PSB documents are not supported");
    const unsigned needed = ChannelsNeeded(mode);
    if (needed == 0)
        return DecodeFailure(out, "unsupported PSD colour mode");
    // The mode's channels must all be present. Extra channels, such as alpha or spot channels, are
    // allowed up to 56 in all and are skipped.
    if (channels < needed || channels > 56)
        return DecodeFailure(out, "PSD channel count does not fit its colour mode");
    if (!(depth == 8 || depth == 16 || (depth == 1 && mode == kBitmap)))
        return DecodeFailure(out, "unsupported PSD sample depth");

    // Colour mode data (the palette of indexed pictures), image resources, layers:
    // each a length and its bytes.
    uint32_t length = 0;
    std::array<uint8_t, 768> table{};
    if (!in.U32BE(length))
        return DecodeFailure(out, "PSD sections end early");
    // An indexed picture's colour section holds 768 bytes: 256 red values, then 256 green, then
    // 256 blue. A shorter section is refused and any excess is skipped.
    if (mode == kIndexed) {
        if (length < table.size() || !in.Read(table.data(), table.size()) ||
            !in.Skip(length - table.size())) {
            return DecodeFailure(out, "PSD colour table missing");
        }
    } else if (!in.Skip(length)) {
        return DecodeFailure(out, "PSD sections end early");
    }
    // Skips the image resources and the layer section, each a 32-bit length followed by its bytes.
    for (int section = 0; section < 2; ++section) {
        if (!in.U32BE(length) || !in.Skip(length))
            return DecodeFailure(out, "PSD sections end early");
    }
    uint16_t compression = 0;
    if (!in.U16BE(compression))
        return DecodeFailure(out, "PSD image data missing");
    if (compression != kRaw && compression != kPackBits)
        return DecodeFailure(out, "zip-coded PSD composites are not supported");

    // Bytes per channel row, rounded up: a width of 10 is 2 bytes at 1 bit and 20 bytes at 16
    // bits.
    const uint64_t rowBytes = (uint64_t{width} * depth + 7) / 8;
    const uint64_t rows = uint64_t{needed} * height;
    // Per channel row of a PackBits composite: its packed length.
    std::vector<uint16_t> packedSizes;
    if (compression == kPackBits) {
        // Every channel, needed or not, stores a 2-byte packed length per row, channel by channel.
        // This bound refuses a height the file could not hold before packedSizes is sized.
        if (uint64_t{channels} * height * 2 > in.Remaining())
            return DecodeFailure(out, "PSD image data ends early");
        packedSizes.resize(rows);
        for (uint16_t& size : packedSizes) {
            if (!in.U16BE(size))
                return DecodeFailure(out, "PSD image data ends early");
        }
        // The lengths for channels beyond those needed come next and are skipped, so the image
        // data follows.
        if (!in.Skip(uint64_t{channels - needed} * height * 2))
            return DecodeFailure(out, "PSD image data ends early");
        // Two packed bytes give at most 128 bytes of a row: rows that cannot fill
        // themselves, or more packed bytes than the file holds, are refused before
        // the bitmap is made.
        uint64_t total = 0;
        for (uint16_t size : packedSizes) {
            // Example: a 1000-byte row needs at least 16 packed bytes (16 x 64 = 1024), so a
            // length of 15 is refused.
            if (uint64_t{size} * 64 < rowBytes)
                return DecodeFailure(out, "damaged PSD image data");
            total += size;
        }
        if (total > in.Remaining())
            return DecodeFailure(out, "PSD image data ends early");
    } else if (height != 0 && rowBytes > in.Remaining() / rows) {
        return DecodeFailure(out, "PSD image data ends early");
    }
    if (!StartPicture(out, options, width, height))
        return false;

    // Each colour channel lands in one byte lane of the bitmap's pixels; a final
    // pass turns the lanes into colours.
    static constexpr int kRgbLanes[] = {2, 1, 0};
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    std::vector<uint8_t> packed;
    for (unsigned c = 0; c < needed; ++c) {
        // The R, G and B channels go to lanes 2, 1 and 0, matching the blue-green-red memory order
        // of the bitmap's pixels. Other modes use lane c, so single-channel modes use lane 0 only.
        const int lane = mode == kRgb ? kRgbLanes[c] : static_cast<int>(c);
        for (uint32_t y = 0; y < height; ++y) {
            if (compression == kPackBits) {
                // packedSizes holds channel c's rows at c * height + y.
                packed.resize(packedSizes[size_t{c} * height + y]);
                if (!in.Read(packed.data(), packed.size()) ||
                    !UnpackBits(packed.data(), packed.size(), row)) {
                    return DecodeFailure(out, "damaged PSD image data");
                }
            } else if (!in.Read(row.data(), row.size())) {
                return DecodeFailure(out, "PSD image data ends early");
            }
            uint8_t* pixels = reinterpret_cast<uint8_t*>(out.bitmap.GetLine(static_cast<int>(y)));
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t v;
                if (depth == 1)
                    v = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;  // 1 is black
                else if (depth == 16)
                    v = row[2 * size_t{x}];  // the high byte, big-endian
                else
                    v = row[x];
                pixels[4 * size_t{x} + lane] = v;
            }
        }
    }

    // Reads only the lanes its mode filled. RGB keeps lanes 0-2 and sets the top byte to 0xFF.
    // CMYK multiplies each ink lane by K, and indexed looks lane 0 up in the palette. The
    // single-channel modes copy lane 0 into grey.
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t* line = out.bitmap.GetLine(static_cast<int>(y));
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t p = line[x];
            const uint32_t l0 = p & 0xFF, l1 = (p >> 8) & 0xFF, l2 = (p >> 16) & 0xFF, l3 = p >> 24;
            switch (mode) {
                case kRgb:
                    line[x] = p | 0xFF000000u;
                    break;
                // Example: C 255, M 128, Y 255 and K 255 give red 255, green 128 and blue 255.
                case kCmyk:
                    // Stored inverted: 255 is no ink. Lanes 0-3 hold C, M, Y, K.
                    line[x] = RgbPixel(l0 * l3 / 255, l1 * l3 / 255, l2 * l3 / 255);
                    break;
                case kIndexed:
                    // The lane-0 index picks the red, green and blue entries from the three
                    // 256-byte thirds of the table.
                    line[x] = RgbPixel(table[l0], table[256 + l0], table[512 + l0]);
                    break;
                default:
                    line[x] = RgbPixel(l0, l0, l0);
                    break;
            }
        }
    }
    return true;
}

}  // namespace

bool DecodePsd(ByteSource& src, const DecodeOptions& options, DecodedPicture& out) {
    return EndDecode(out, ReadPsd(src, options, out));
}

}  // namespace glowmere
