/*
 * Reads a PCX picture into a 32-bit bitmap. ReadPcx checks the 128-byte header, works out the
 * size, plane layout and row length, and chooses a colour table. That table is the 769-byte block
 * at the end of 8-bit files, the 16 EGA entries in the header, or black and white. It refuses
 * files too short to fill the picture, then expands the image data through RowDecoder one row of
 * all planes at a time. Each row is unpacked into pixels, as RGB planes, packed indices or bit
 * planes. DecodePcx passes the result through EndDecode.
 */
#include "platform/imaging/pcx_decoder.h"

#include <array>
#include <vector>

#include "platform/imaging/byte_reader.h"
#include "platform/imaging/decoder_support.h"

namespace glowmere {
namespace {

// The image data starts right after the header.
constexpr size_t kHeaderSize = 128;
// The 256-colour table at the end of the file: a 0x0C byte and 768 bytes of RGB.
constexpr uint64_t kTrailingPaletteSize = 769;

// Header fields are little-endian.
uint16_t U16At(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Expands the run-length coded stream one row of all planes at a time; a run may
// carry over from one row into the next.
class RowDecoder {
  public:
    // limit caps the image-data bytes read, which keeps the decoder off a trailing colour table.
    RowDecoder(ByteReader& in, bool rle, uint64_t limit) : in_(in), rle_(rle), left_(limit) {}

    bool Row(std::vector<uint8_t>& row) {
        for (uint8_t& b : row) {
            // A run of length 0 is legal and gives nothing.
            while (runLength_ == 0) {
                if (!Take(runValue_))
                    return false;
                runLength_ = 1;
                if (rle_ && (runValue_ & 0xC0) == 0xC0) {
                    runLength_ = runValue_ & 0x3F;
                    if (!Take(runValue_))
                        return false;
                }
            }
            b = runValue_;
            --runLength_;
        }
        return true;
    }

  private:
    // Fails at the limit or at the end of the source; either way the caller reports data that ends
    // early.
    bool Take(uint8_t& v) {
        if (left_ == 0 || !in_.U8(v))
            return false;
        --left_;
        return true;
    }

    ByteReader& in_;
    bool rle_;
    uint64_t left_;  // bytes of image data still allowed
    uint8_t runValue_ = 0;
    unsigned runLength_ = 0;
};

}  // namespace

bool IsPcxSignature(std::span<const uint8_t> head) {
    // The 0x0A tag, a known version, an encoding of 0 or 1 and a valid depth are all required.
    if (head.size() < 12 || head[0] != 0x0A)
        return false;
    const uint8_t version = head[1], encoding = head[2], bits = head[3];
    if (version != 0 && (version < 2 || version > 5))
        return false;
    if (encoding > 1 || (bits != 1 && bits != 2 && bits != 4 && bits != 8))
        return false;
    // The maximum corner must not lie before the minimum, so ReadPcx's width and height never
    // wrap.
    return U16At(&head[8]) >= U16At(&head[4]) && U16At(&head[10]) >= U16At(&head[6]);
}

namespace {

bool ReadPcx(ByteSource& src, const DecodeOptions& options, DecodedPicture& out) {
    ByteReader in(src);
    std::array<uint8_t, kHeaderSize> header;
    if (!in.Read(header.data(), header.size()))
        return DecodeFailure(out, "PCX header ends early");
    if (!IsPcxSignature(header))
        return DecodeFailure(out, "not a PCX picture");
    const unsigned bits = header[3], planes = header[65];
    // Bounds are inclusive: xmin 0 and xmax 639 give a width of 640.
    const uint64_t width = uint64_t{U16At(&header[8])} - U16At(&header[4]) + 1;
    const uint64_t height = uint64_t{U16At(&header[10])} - U16At(&header[6]) + 1;
    const uint64_t bytesPerLine = U16At(&header[66]);

    // Indexed means one plane of any depth, or 1-bit data in up to four planes; RGB means 8-bit
    // data in three planes, with a fourth plane read but not used.
    const bool indexed = planes == 1 || (bits == 1 && planes >= 1 && planes <= 4);
    const bool rgb = bits == 8 && (planes == 3 || planes == 4);
    if (!indexed && !rgb)
        return DecodeFailure(out, "unsupported PCX pixel layout");
    // Each plane's row must hold width*bits bits. For example, 4-bit data 640 wide needs at least
    // 320 bytes per line.
    if (bytesPerLine * 8 < width * bits)
        return DecodeFailure(out, "PCX rows too short for the picture's width");

    std::array<uint32_t, 256> palette;
    palette.fill(RgbPixel(0, 0, 0));
    uint64_t dataEnd = in.Size();
    if (bits == 8 && planes == 1) {
        // Version 5's 256 colours follow the image data.
        uint8_t table[kTrailingPaletteSize];
        // The file must hold at least the header and the whole table.
        if (in.Size() < kHeaderSize + kTrailingPaletteSize)
            return DecodeFailure(out, "PCX colour table missing");
        dataEnd = in.Size() - kTrailingPaletteSize;
        // After reading the table the reader goes back to the start of the image data.
        if (!in.Seek(dataEnd) || !in.Read(table, sizeof table) || table[0] != 0x0C ||
            !in.Seek(kHeaderSize)) {
            return DecodeFailure(out, "PCX colour table missing");
        }
        for (int i = 0; i < 256; ++i)
            palette[i] = RgbPixel(table[1 + 3 * i], table[2 + 3 * i], table[3 + 3 * i]);
    } else if (bits == 1 && planes == 1) {
        // Monochrome: index 0 stays black and index 1 is white.
        palette[1] = RgbPixel(255, 255, 255);
    } else if (indexed) {
        // The 16 entries at header offset 16 serve 2- and 4-bit single-plane data and multi-plane
        // 1-bit data.
        for (int i = 0; i < 16; ++i)
            palette[i] = RgbPixel(header[16 + 3 * i], header[17 + 3 * i], header[18 + 3 * i]);
    }

    // Two bytes of run-length data give at most 63 bytes of rows: a file too short
    // to fill the picture is refused before the bitmap is made.
    const uint64_t rowBytes = bytesPerLine * planes;
    const uint64_t dataBytes = dataEnd - kHeaderSize;
    // With RLE, 100 data bytes yield at most 50*63+63 = 3213 row bytes. Over a height of 10 that
    // allows 321 bytes per row, so 400-byte rows are refused.
    if (height > 0 && rowBytes > (header[2] == 1 ? dataBytes / 2 * 63 + 63 : dataBytes) / height)
        return DecodeFailure(out, "PCX image data ends early");
    if (!StartPicture(out, options, width, height))
        return false;
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    // The limit stops the decoder before the trailing colour table.
    RowDecoder rows(in, header[2] == 1, dataEnd - kHeaderSize);
    for (uint64_t y = 0; y < height; ++y) {
        if (!rows.Row(row))
            return DecodeFailure(out, "PCX image data ends early");
        uint32_t* line = out.bitmap.GetLine(static_cast<int>(y));
        for (uint64_t x = 0; x < width; ++x) {
            if (rgb) {
                // Each plane holds one whole channel: red at 0, green at bytesPerLine, blue at
                // twice that.
                line[x] = RgbPixel(row[x], row[bytesPerLine + x], row[2 * bytesPerLine + x]);
                continue;
            }
            unsigned index = 0;
            if (planes == 1) {
                const unsigned perByte = 8 / bits;
                // Pixels fill each byte from the top bits down. At 2 bits and x=5, perByte is 4,
                // the shift is 8-2*2 = 4, and the index comes from bits 5..4 of row[1].
                const unsigned shift = 8 - bits * (1 + static_cast<unsigned>(x % perByte));
                index = (row[x / perByte] >> shift) & ((1u << bits) - 1);
            } else {
                for (unsigned p = 0; p < planes; ++p) {
                    // Plane p supplies bit p of the index, taken from the same bit position in
                    // each plane.
                    const unsigned bit = (row[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1;
                    index |= bit << p;
                }
            }
            line[x] = palette[index];
        }
    }
    return true;
}

}  // namespace

bool DecodePcx(ByteSource& src, const DecodeOptions& options, DecodedPicture& out) {
    return EndDecode(out, ReadPcx(src, options, out));
}

}  // namespace glowmere
