/*
 * Decodes raw and run-length coded TGA pictures. TgaHeader unpacks the fixed 18-byte header, and
 * Valid decides whether this reader handles it; that test also serves as the signature check.
 * ReadTga then skips the ID field, converts any colour map to pixels and checks that the file is
 * long enough before StartPicture makes the bitmap. Each decoded pixel is written to the row and
 * column that the descriptor's order bits give.
 */
#include "platform/imaging/tga_decoder.h"

#include <array>
#include <vector>

#include "platform/imaging/byte_reader.h"
#include "platform/imaging/decoder_support.h"

namespace glowmere {
namespace {

constexpr size_t kHeaderSize = 18;
// Most pixels one run-length packet (a header byte and at least one pixel) yields.
constexpr uint64_t kMaxPacketPixels = 128;

struct TgaHeader {
    uint8_t idLength, colorMapType, imageType;
    uint16_t mapFirst, mapLength;
    uint8_t mapEntryBits;
    uint16_t width, height;
    uint8_t pixelBits, descriptor;

    // Header fields are little-endian, by byte offset: 3-4 first map index, 5-6 map length, 7
    // entry bits, 12-13 width, 14-15 height, 16 pixel bits and 17 descriptor. Bytes 8-11 are not
    // read.
    explicit TgaHeader(std::span<const uint8_t> h)
        : idLength(h[0]),
          colorMapType(h[1]),
          imageType(h[2]),
          mapFirst(static_cast<uint16_t>(h[3] | (h[4] << 8))),
          mapLength(static_cast<uint16_t>(h[5] | (h[6] << 8))),
          mapEntryBits(h[7]),
          width(static_cast<uint16_t>(h[12] | (h[13] << 8))),
          height(static_cast<uint16_t>(h[14] | (h[15] << 8))),
          pixelBits(h[16]),
          descriptor(h[17]) {}

    int Kind() const { return imageType & 7; }  // 1 mapped, 2 true colour, 3 grey
    bool Rle() const { return imageType & 8; }
};

bool IsEntrySize(unsigned bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

bool Valid(const TgaHeader& h) {
    // Descriptor bits 6 and 7 must be clear, the map type must be 0 or 1, and a zero width or
    // height is refused.
    if (h.colorMapType > 1 || h.width == 0 || h.height == 0 || (h.descriptor & 0xC0) != 0)
        return false;
    if (h.imageType != 1 && h.imageType != 2 && h.imageType != 3 && h.imageType != 9 &&
        h.imageType != 10 && h.imageType != 11) {
        return false;
    }
    if (h.colorMapType == 1 && (!IsEntrySize(h.mapEntryBits) || h.mapLength == 0))
        return false;
    switch (h.Kind()) {
        case 1:
            return h.colorMapType == 1 && (h.pixelBits == 8 || h.pixelBits == 16);
        case 2:
            return IsEntrySize(h.pixelBits);
        default:
            return h.pixelBits == 8 || h.pixelBits == 16;
    }
}

// 15- and 16-bit colours: x RRRRR GGGGG BBBBB, little-endian.
uint32_t From555(uint32_t v) {
    const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    // Each 5-bit field is scaled to 0-255: 31 gives 255 and 16 gives 131.
    return RgbPixel(r * 255 / 31, g * 255 / 31, b * 255 / 31);
}

uint32_t FromTrueColour(const uint8_t* p, unsigned bytes) {
    if (bytes == 2)
        return From555(p[0] | (uint32_t{p[1]} << 8));
    // Three- and four-byte colours are stored blue, green, red, then any alpha, which is dropped.
    return RgbPixel(p[2], p[1], p[0]);
}

}  // namespace

bool IsTgaSignature(std::span<const uint8_t> head) {
    return head.size() >= kHeaderSize && Valid(TgaHeader(head));
}

namespace {

bool ReadTga(ByteSource& src, const DecodeOptions& options, DecodedPicture& out) {
    ByteReader in(src);
    std::array<uint8_t, kHeaderSize> raw;
    if (!in.Read(raw.data(), raw.size()))
        return DecodeFailure(out, "TGA header ends early");
    const TgaHeader h(raw);
    if (!Valid(h))
        return DecodeFailure(out, "not a TGA picture this reader knows");
    if (!in.Skip(h.idLength))
        return DecodeFailure(out, "TGA header ends early");

    std::vector<uint32_t> map;
    if (h.colorMapType == 1) {
        // A 15-bit entry takes 2 bytes. A map is read whenever the header declares one, even for
        // true-colour pictures, which then never use it.
        const unsigned entryBytes = (h.mapEntryBits + 7) / 8;
        std::vector<uint8_t> entries(size_t{h.mapLength} * entryBytes);
        if (!in.Read(entries.data(), entries.size()))
            return DecodeFailure(out, "TGA colour map ends early");
        map.resize(h.mapLength);
        for (size_t i = 0; i < map.size(); ++i)
            map[i] = FromTrueColour(&entries[i * entryBytes], entryBytes);
    }

    const unsigned bytes = (h.pixelBits + 7) / 8;
    const uint64_t pixels = uint64_t{h.width} * h.height;
    const uint64_t left = in.Remaining();
    // Raw data needs width x height x bytes. Run-length data needs at least one byte per 128
    // pixels; for example, 1000 x 1000 coded pixels need at least 7812 bytes.
    if (h.Rle() ? pixels / kMaxPacketPixels > left : pixels > left / bytes)
        return DecodeFailure(out, "TGA image data ends early");
    if (!StartPicture(out, options, h.width, h.height))
        return false;

    auto toPixel = [&](const uint8_t* p) -> uint32_t {
        switch (h.Kind()) {
            case 1: {
                const unsigned index = bytes == 1 ? p[0] : (p[0] | (p[1] << 8));
                // The subtraction is unsigned, so an index below mapFirst wraps. Both tests keep
                // the lookup inside the map, and indexes outside it give black.
                const unsigned slot = index - h.mapFirst;
                return index >= h.mapFirst && slot < map.size() ? map[slot] : RgbPixel(0, 0, 0);
            }
            case 2:
                return FromTrueColour(p, bytes);
            default:  // grey, and a second byte of alpha for 16 bits
                return RgbPixel(p[0], p[0], p[0]);
        }
    };

    // Descriptor bit 0x20 puts the first stored row at the top, otherwise at the bottom; bit 0x10
    // fills each row from the right.
    const bool topDown = h.descriptor & 0x20, rightToLeft = h.descriptor & 0x10;
    uint8_t value[4] = {0, 0, 0, 0};
    // Packet state lives outside the row loop, so a run may carry on from one row into the next.
    unsigned packetLeft = 0;
    bool repeat = false;
    for (int row = 0; row < h.height; ++row) {
        uint32_t* line = out.bitmap.GetLine(topDown ? row : h.height - 1 - row);
        for (int col = 0; col < h.width; ++col) {
            if (h.Rle()) {
                if (packetLeft == 0) {
                    const int packet = in.Next();
                    if (packet < 0)
                        return DecodeFailure(out, "TGA image data ends early");
                    // The low seven bits give 1-128 pixels. The high bit marks a repeat packet,
                    // whose single value is read once here.
                    packetLeft = (packet & 0x7F) + 1;
                    repeat = packet & 0x80;
                    if (repeat && !in.Read(value, bytes))
                        return DecodeFailure(out, "TGA image data ends early");
                }
                --packetLeft;
                if (!repeat && !in.Read(value, bytes))
                    return DecodeFailure(out, "TGA image data ends early");
            } else if (!in.Read(value, bytes)) {
                return DecodeFailure(out, "TGA image data ends early");
            }
            line[rightToLeft ? h.width - 1 - col : col] = toPixel(value);
        }
    }
    return true;
}

}  // namespace

bool DecodeTga(ByteSource& src, const DecodeOptions& options, DecodedPicture& out) {
    return EndDecode(out, ReadTga(src, options, out));
}

}  // namespace glowmere
