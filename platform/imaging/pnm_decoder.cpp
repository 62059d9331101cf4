/*
 * Decodes binary and plain-text PPM and PGM pictures into the bitmap. ReadPnm checks the two-byte
 * magic, then reads width, height and maximum sample value through ReadNumber. It refuses a file
 * too short for its declared samples before StartPicture makes the bitmap. It then fills the
 * bitmap row by row, scaling each sample to 0-255. DecodePnm passes ReadPnm's result through
 * EndDecode.
 */
#include "platform/imaging/pnm_decoder.h"

#include <vector>

#include "platform/imaging/byte_reader.h"
#include "platform/imaging/decoder_support.h"

namespace glowmere {
namespace {

// Caps each decimal number so that v * 10 + 9 cannot overflow uint64_t and the accepted value fits
// in uint32_t.
constexpr uint32_t kMaxHeaderNumber = 1'000'000'000;

bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A decimal number after any white space and, in the header, "#" comments. `last`
// receives the character that ended it.
bool ReadNumber(ByteReader& in, bool comments, uint32_t& value, int& last) {
    // The character that ends a number is consumed, so after the maximum value `last` is the
    // single white-space byte just before binary data. A '#' comment runs to the line end, and
    // scanning then goes on.
    int c = in.Next();
    for (;;) {
        if (comments && c == '#') {
            while (c >= 0 && c != '\n' && c != '\r')
                c = in.Next();
        } else if (IsSpace(c)) {
            c = in.Next();
        } else {
            break;
        }
    }
    if (c < '0' || c > '9')
        return false;
    uint64_t v = 0;
    while (c >= '0' && c <= '9') {
        v = v * 10 + static_cast<unsigned>(c - '0');
        if (v > kMaxHeaderNumber)
            return false;
        c = in.Next();
    }
    value = static_cast<uint32_t>(v);
    last = c;
    return true;
}

}  // namespace

bool IsPnmSignature(std::span<const uint8_t> head) {
    if (head.size() < 3 || head[0] != 'P')
        return false;
    const uint8_t kind = head[1];
    return (kind == '2' || kind == '3' || kind == '5' || kind == '6') &&
           (IsSpace(head[2]) || head[2] == '#');
}

namespace {

bool ReadPnm(ByteSource& src, const DecodeOptions& options, DecodedPicture& out) {
    ByteReader in(src);
    uint8_t magic[2];
    if (!in.Read(magic, 2) || magic[0] != 'P')
        return DecodeFailure(out, "not a PPM or PGM picture");
    const bool plain = magic[1] == '2' || magic[1] == '3';
    const bool colour = magic[1] == '3' || magic[1] == '6';
    if (!plain && magic[1] != '5' && magic[1] != '6')
        return DecodeFailure(out, "not a PPM or PGM picture");

    uint32_t width = 0, height = 0, maxval = 0;
    int last = 0;
    // The header must end with one white-space character right after the maximum value; binary
    // samples start at the next byte.
    if (!ReadNumber(in, true, width, last) || !ReadNumber(in, true, height, last) ||
        !ReadNumber(in, true, maxval, last) || !IsSpace(last)) {
        return DecodeFailure(out, "damaged PPM or PGM header");
    }
    if (maxval == 0 || maxval > 65535)
        return DecodeFailure(out, "PPM or PGM sample range out of bounds");

    const unsigned channels = colour ? 3 : 1;
    const unsigned sampleBytes = maxval > 255 ? 2 : 1;
    const uint64_t samples = uint64_t{width} * height * channels;
    // Plain text needs at least one character per sample.
    const uint64_t minBytes = plain ? samples : samples * sampleBytes;
    // Checked before StartPicture, so a header claiming a huge picture cannot make a bitmap the
    // file could never fill. Example: a 1000x1000 binary PPM with maximum 65535 needs at least
    // 6,000,000 bytes.
    if (width != 0 && height != 0 && minBytes > in.Remaining())
        return DecodeFailure(out, "PPM or PGM data ends early");
    if (!StartPicture(out, options, width, height))
        return false;

    // Maps 0..maxval onto 0..255 with rounding. Values above maxval, which plain text can hold,
    // give 255. Example: maxval 15 and v 7 give (1785 + 7) / 15 = 119.
    auto scale = [maxval](uint32_t v) -> uint32_t {
        return v >= maxval ? 255 : (v * 255 + maxval / 2) / maxval;
    };
    // Binary rows are read whole; plain text sample by sample.
    std::vector<uint8_t> row(plain ? 0 : static_cast<size_t>(width) * channels * sampleBytes);
    std::vector<uint32_t> values(static_cast<size_t>(width) * channels);
    for (uint32_t y = 0; y < height; ++y) {
        if (plain) {
            for (uint32_t& v : values) {
                int end = 0;
                if (!ReadNumber(in, false, v, end))
                    return DecodeFailure(out, "PPM or PGM data ends early");
            }
        } else {
            if (!in.Read(row.data(), row.size()))
                return DecodeFailure(out, "PPM or PGM data ends early");
            for (size_t i = 0; i < values.size(); ++i) {
                // Two-byte samples are big-endian, high byte first.
                values[i] =
                    sampleBytes == 2 ? (uint32_t{row[2 * i]} << 8 | row[2 * i + 1]) : row[i];
            }
        }
        uint32_t* line = out.bitmap.GetLine(static_cast<int>(y));
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t* v = &values[size_t{x} * channels];
            // A grey sample is copied into all three colour channels.
            line[x] = colour ? RgbPixel(scale(v[0]), scale(v[1]), scale(v[2]))
                             : RgbPixel(scale(v[0]), scale(v[0]), scale(v[0]));
        }
    }
    return true;
}

}  // namespace

bool DecodePnm(ByteSource& src, const DecodeOptions& options, DecodedPicture& out) {
    return EndDecode(out, ReadPnm(src, options, out));
}

}  // namespace glowmere
