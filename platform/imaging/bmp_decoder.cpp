/*
 * Decodes BMP files into a DecodedPicture. ReadHeader takes the 14-byte file header and either an
 * OS/2 1.x info header or a longer one, and ReadBmp then matches bit depth against compression and
 * refuses empty pictures and top-down RLE ones. ReadPalette fills a 256-entry table, and the pixel
 * data is sought at the header's offset. Uncompressed data is checked against the bytes remaining
 * before StartPicture makes the bitmap, and DecodeUncompressed or DecodeRle then fills it. Each
 * failure goes through DecodeFailure with a message, and DecodeBmp hands every outcome to
 * EndDecode.
 */
#include "platform/imaging/bmp_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "platform/imaging/byte_reader.h"
#include "platform/imaging/decoder_support.h"

namespace glowmere {
namespace {

// The file header's size; together with infoSize it tells whether dataOffset lies past both
// headers.
constexpr uint32_t kFileHeaderSize = 14;

// These are the compression field's values as this decoder reads them; an OS/2 2.x header's 3 and
// 4 are refused in ReadHeader.
enum Compression : uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kAlphaBitFields = 6,
};

// One colour channel of a 16- or 32-bit pixel, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    // The shift is the mask's count of trailing zero bits and max is the mask shifted down, so a
    // zero mask leaves both at 0.
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (m != 0) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    uint32_t Of(uint32_t pixel) const {
        if (max == 0)
            return 0;
        const uint64_t v = (pixel & mask) >> shift;
        // Scales to 0..255 with rounding: for the 5-bit mask 0x7C00 (shift 10, max 31), a field of
        // 16 gives (4080 + 15) / 31 = 132.
        return static_cast<uint32_t>((v * 255 + max / 2) / max);
    }
};

struct BmpHeader {
    uint32_t dataOffset = 0;
    uint32_t infoSize = 0;
    int64_t width = 0;
    int64_t height = 0;
    bool topDown = false;
    uint16_t bitCount = 0;
    uint32_t compression = kRgb;
    uint32_t colorsUsed = 0;
    uint32_t masks[3] = {0, 0, 0};
    bool hasMasks = false;
    // Bytes per colour table entry: 4 in Windows headers, 3 in OS/2 1.x.
    int paletteEntrySize = 4;
};

bool ReadHeader(ByteReader& in, BmpHeader& h, DecodedPicture& out) {
    uint8_t magic[2];
    uint32_t fileSize = 0, reserved = 0;
    // The file size and reserved field are read only to get past them.
    if (!in.Read(magic, 2) || !in.U32LE(fileSize) || !in.U32LE(reserved) ||
        !in.U32LE(h.dataOffset) || !in.U32LE(h.infoSize)) {
        return DecodeFailure(out, "BMP header ends early");
    }
    if (h.infoSize == 12) {
        // OS/2 1.x: 16-bit sizes, 3-byte palette entries, always bottom-up.
        uint16_t w = 0, ht = 0, planes = 0;
        if (!in.U16LE(w) || !in.U16LE(ht) || !in.U16LE(planes) || !in.U16LE(h.bitCount))
            return DecodeFailure(out, "BMP header ends early");
        h.width = w;
        h.height = ht;
        h.paletteEntrySize = 3;
        return true;
    }
    // Headers outside 16 to 1024 bytes are refused, which also keeps the skip below small.
    if (h.infoSize < 16 || h.infoSize > 1024)
        return DecodeFailure(out, "unknown BMP header");
    // Every later header starts like the 40-byte one; shorter OS/2 2.x headers leave
    // the rest zero.
    std::array<uint8_t, 52> info{};
    // Only the first 52 bytes after the size field are kept; a 124-byte header reads 52 and skips
    // 68.
    const size_t have = std::min<size_t>(h.infoSize - 4, info.size());
    if (!in.Read(info.data(), have) || !in.Skip(h.infoSize - 4 - have))
        return DecodeFailure(out, "BMP header ends early");
    auto u32 = [&](size_t at) {
        return info[at] | (uint32_t{info[at + 1]} << 8) | (uint32_t{info[at + 2]} << 16) |
               (uint32_t{info[at + 3]} << 24);
    };
    // Width is read as signed, so a negative width reaches ReadBmp and is refused there.
    h.width = static_cast<int32_t>(u32(0));
    const int32_t height = static_cast<int32_t>(u32(4));
    h.topDown = height < 0;
    // Sizes are 64-bit, so negating the most negative 32-bit height cannot overflow.
    h.height = h.topDown ? -static_cast<int64_t>(height) : height;
    h.bitCount = static_cast<uint16_t>(info[10] | (info[11] << 8));
    h.compression = u32(12);
    h.colorsUsed = u32(28);
    // Sizes 16 and 64 are taken as OS/2 2.x headers.
    const bool os2 = h.infoSize == 16 || h.infoSize == 64;
    if (os2 && (h.compression == 3 || h.compression == 4))
        return DecodeFailure(out, "OS/2 Huffman and RLE24 bitmaps are not supported");
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
        // A header of 52 bytes or more holds the three masks itself, 36 to 47 bytes past its size
        // field.
        if (h.infoSize >= 52) {
            h.masks[0] = u32(36);
            h.masks[1] = u32(40);
            h.masks[2] = u32(44);
        } else {
            // The masks follow a 40-byte header (the alpha mask too, for type 6).
            if (!in.U32LE(h.masks[0]) || !in.U32LE(h.masks[1]) || !in.U32LE(h.masks[2]) ||
                (h.compression == kAlphaBitFields && !in.Skip(4))) {
                return DecodeFailure(out, "BMP colour masks end early");
            }
        }
        h.hasMasks = true;
    }
    return true;
}

uint64_t RowBytes(const BmpHeader& h) {
    // Rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, rounded up to 96, which makes
    // 12 bytes.
    return (static_cast<uint64_t>(h.width) * h.bitCount + 31) / 32 * 4;
}

// The colour table, as pixels; entries the file does not hold stay black.
bool ReadPalette(ByteReader& in, const BmpHeader& h, std::array<uint32_t, 256>& palette,
                 DecodedPicture& out) {
    palette.fill(RgbPixel(0, 0, 0));
    // Deeper pictures use no table, so none is read.
    if (h.bitCount > 8)
        return true;
    const uint32_t full = 1u << h.bitCount;
    // A count of 0, or one above 2^bitCount, means the full table.
    uint32_t count = (h.colorsUsed == 0 || h.colorsUsed > full) ? full : h.colorsUsed;
    // Some writers count more colours than they leave room for before the pixels.
    if (h.dataOffset > in.Position()) {
        // Example: an 8-bit file that claims 256 colours, but whose pixels start 64 bytes after
        // the 54 bytes of headers, reads only 16 entries.
        const uint64_t room = (h.dataOffset - in.Position()) / h.paletteEntrySize;
        count = static_cast<uint32_t>(std::min<uint64_t>(count, room));
    }
    uint8_t entry[4];
    for (uint32_t i = 0; i < count; ++i) {
        if (!in.Read(entry, static_cast<size_t>(h.paletteEntrySize)))
            return DecodeFailure(out, "BMP colour table ends early");
        // Entries are stored blue, green, red; the fourth byte is ignored.
        palette[i] = RgbPixel(entry[2], entry[1], entry[0]);
    }
    return true;
}

bool DecodeUncompressed(ByteReader& in, const BmpHeader& h,
                        const std::array<uint32_t, 256>& palette, DecodedPicture& out) {
    const uint64_t width = static_cast<uint64_t>(h.width);
    const uint64_t height = static_cast<uint64_t>(h.height);
    const uint64_t stride = RowBytes(h);

    Channel red, green, blue;
    if (h.bitCount == 16 || h.bitCount == 32) {
        const bool masks = h.hasMasks;
        // Without masks, 16-bit pixels are read as 5-5-5 and 32-bit ones as 8-8-8, with the top
        // bits ignored.
        const uint32_t r = masks ? h.masks[0] : (h.bitCount == 16 ? 0x7C00 : 0xFF0000);
        const uint32_t g = masks ? h.masks[1] : (h.bitCount == 16 ? 0x03E0 : 0x00FF00);
        const uint32_t b = masks ? h.masks[2] : (h.bitCount == 16 ? 0x001F : 0x0000FF);
        red = Channel(r);
        green = Channel(g);
        blue = Channel(b);
    }

    // One padded row is read at a time, so its pad bytes are consumed along with it.
    std::vector<uint8_t> row(static_cast<size_t>(stride));
    for (uint64_t r = 0; r < height; ++r) {
        if (!in.Read(row.data(), row.size()))
            return DecodeFailure(out, "BMP pixel data ends early");
        // Bottom-up files store the last picture row first.
        const int y = static_cast<int>(h.topDown ? r : height - 1 - r);
        uint32_t* line = out.bitmap.GetLine(y);
        const uint8_t* p = row.data();
        switch (h.bitCount) {
            case 1:
            case 2:
            case 4:
            case 8: {
                const int bits = h.bitCount;
                const int perByte = 8 / bits;
                const unsigned mask = (1u << bits) - 1;
                for (uint64_t x = 0; x < width; ++x) {
                    // Pixels are packed from the most significant bits: at 4 bits, x = 1 gives
                    // shift 0, the low nibble of the first byte.
                    const int shift = 8 - bits * (1 + static_cast<int>(x % perByte));
                    line[x] = palette[(p[x / perByte] >> shift) & mask];
                }
                break;
            }
            case 16:
                for (uint64_t x = 0; x < width; ++x) {
                    const uint32_t v = p[2 * x] | (uint32_t{p[2 * x + 1]} << 8);
                    line[x] = RgbPixel(red.Of(v), green.Of(v), blue.Of(v));
                }
                break;
            case 24:
                for (uint64_t x = 0; x < width; ++x)
                    line[x] = RgbPixel(p[3 * x + 2], p[3 * x + 1], p[3 * x]);
                break;
            case 32:
                for (uint64_t x = 0; x < width; ++x) {
                    const uint8_t* q = p + 4 * x;
                    const uint32_t v = q[0] | (uint32_t{q[1]} << 8) | (uint32_t{q[2]} << 16) |
                                       (uint32_t{q[3]} << 24);
                    line[x] = RgbPixel(red.Of(v), green.Of(v), blue.Of(v));
                }
                break;
        }
    }
    return true;
}

// RLE8 and RLE4: runs and literal groups, with end-of-line, end-of-bitmap and
// position deltas. Pixels the stream never sets stay black.
bool DecodeRle(ByteReader& in, const BmpHeader& h, const std::array<uint32_t, 256>& palette,
               DecodedPicture& out) {
    const bool four = h.compression == kRle4;
    const int64_t width = h.width, height = h.height;
    int64_t x = 0, y = 0;  // y counts rows from the bottom
    // Pixels past the right edge or above the top are dropped, but they still move x along.
    auto put = [&](unsigned index) {
        if (x < width && y < height)
            out.bitmap.SetPixel(static_cast<int>(x), static_cast<int>(height - 1 - y),
                                palette[index]);
        ++x;
    };
    // Decoding stops at the end-of-bitmap code or once the rows run out, whichever comes first.
    while (y < height) {
        const int count = in.Next();
        const int value = in.Next();
        if (value < 0)
            return DecodeFailure(out, "BMP RLE data ends early");
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        switch (value) {
            case 0:  // end of line
                // End of line returns to the left edge of the next row up.
                x = 0;
                ++y;
                break;
            case 1:  // end of bitmap
                return true;
            case 2: {  // move right and up
                const int dx = in.Next(), dy = in.Next();
                if (dy < 0)
                    return DecodeFailure(out, "BMP RLE data ends early");
                // Rows count from the bottom, so a delta's dy moves up the picture.
                x += dx;
                y += dy;
                break;
            }
            default: {  // `value` literal pixels, padded to a 16-bit boundary
                // An RLE4 literal of 5 pixels takes 3 bytes, and since 3 is odd, one pad byte
                // follows.
                const int bytes = four ? (value + 1) / 2 : value;
                for (int i = 0; i < bytes; ++i) {
                    const int b = in.Next();
                    if (b < 0)
                        return DecodeFailure(out, "BMP RLE data ends early");
                    if (four) {
                        put(static_cast<unsigned>(b) >> 4);
                        if (2 * i + 1 < value)
                            put(static_cast<unsigned>(b) & 0x0F);
                    } else {
                        put(static_cast<unsigned>(b));
                    }
                }
                if ((bytes & 1) && in.Next() < 0)
                    return DecodeFailure(out, "BMP RLE data ends early");
                break;
            }
        }
    }
    return true;
}

}  // namespace

bool IsBmpSignature(std::span<const uint8_t> head) {
    // Needs 18 bytes: the "BM" mark and, at offset 14, an info header size from the list below.
    if (head.size() < 18 || head[0] != 'B' || head[1] != 'M')
        return false;
    const uint32_t infoSize = head[14] | (uint32_t{head[15]} << 8) | (uint32_t{head[16]} << 16) |
                              (uint32_t{head[17]} << 24);
    switch (infoSize) {
        case 12:
        case 16:
        case 40:
        case 52:
        case 56:
        case 64:
        case 108:
        case 124:
            return true;
        default:
            return false;
    }
}

namespace {

bool ReadBmp(ByteSource& src, const DecodeOptions& options, DecodedPicture& out) {
    ByteReader in(src);
    BmpHeader h;
    if (!ReadHeader(in, h, out))
        return false;
    switch (h.bitCount) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 24:
            // 24-bit pictures pass only when uncompressed, since RLE8 and RLE4 are accepted only
            // with 8 and 4 bits.
            if (h.compression != kRgb && !(h.compression == kRle8 && h.bitCount == 8) &&
                !(h.compression == kRle4 && h.bitCount == 4)) {
                return DecodeFailure(out, "unsupported BMP compression");
            }
            break;
        case 16:
        // Deeper pictures accept plain pixels or bit fields, with or without an alpha mask.
        case 32:
            if (h.compression != kRgb && h.compression != kBitFields &&
                h.compression != kAlphaBitFields) {
                return DecodeFailure(out, "unsupported BMP compression");
            }
            break;
        default:
            return DecodeFailure(out, "unsupported BMP pixel size");
    }
    if (h.width <= 0 || h.height <= 0)
        return DecodeFailure(out, "BMP of no size");
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    // RLE data is decoded from the bottom row up, so a top-down RLE file is refused.
    if (rle && h.topDown)
        return DecodeFailure(out, "top-down RLE bitmap");

    std::array<uint32_t, 256> palette;
    // The table is read straight after the info header; when dataOffset points back inside the
    // headers, the pixels are then read from where the table ends.
    if (!ReadPalette(in, h, palette, out))
        return false;
    // The pixels start where the file header says, when that lies past the headers.
    if (h.dataOffset >= kFileHeaderSize + h.infoSize && !in.Seek(h.dataOffset))
        return DecodeFailure(out, "BMP pixel data lies outside the file");
    // Checked before the bitmap is made, so a short file costs no memory.
    if (!rle && RowBytes(h) > in.Remaining() / static_cast<uint64_t>(h.height))
        return DecodeFailure(out, "BMP pixel data ends early");
    // Only now is the bitmap made, once the header, the table and, for plain pixels, the data
    // length have all passed.
    if (!StartPicture(out, options, static_cast<uint64_t>(h.width),
                      static_cast<uint64_t>(h.height))) {
        return false;
    }
    // RLE skips the length check above, since its compressed size says nothing about the picture's
    // size.
    return rle ? DecodeRle(in, h, palette, out) : DecodeUncompressed(in, h, palette, out);
}

}  // namespace

bool DecodeBmp(ByteSource& src, const DecodeOptions& options, DecodedPicture& out) {
    // EndDecode receives the outcome of every path, failures included.
    return EndDecode(out, ReadBmp(src, options, out));
}

}  // namespace glowmere
