// Pictures in the editor's further formats, made by the tests from a CDisplayDib:
// PNG and TIFF through libpng and libtiff, and small writers of our own for BMP,
// PCX, TGA, PPM/PGM and PSD. Palette kinds expect a picture of few colours.
#pragma once

#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runtime/graphics/display_dib.h"

namespace glowmere::fixtures {

using Bytes = std::vector<uint8_t>;

// Splits a pixel held as 0xAARRGGBB: red is bits 16 to 23, and the cast to uint8_t drops the alpha
// byte above it; G and B take the two bytes below.
inline uint8_t R(uint32_t p) {
    return static_cast<uint8_t>(p >> 16);
}
inline uint8_t G(uint32_t p) {
    return static_cast<uint8_t>(p >> 8);
}
inline uint8_t B(uint32_t p) {
    return static_cast<uint8_t>(p);
}

// Writes only the low 16 bits of v, low byte first; Put32LE builds on it, low half first.
inline void Put16LE(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32LE(Bytes& b, uint32_t v) {
    Put16LE(b, v & 0xFFFF);
    Put16LE(b, v >> 16);
}
// Big-endian counterparts for the PSD and 16-bit PNM writers: high byte first.
inline void Put16BE(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
inline void Put32BE(Bytes& b, uint32_t v) {
    Put16BE(b, v >> 16);
    Put16BE(b, v & 0xFFFF);
}
// Copies the characters as raw bytes, with no terminator.
inline void Append(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
}

// A picture of `colours` distinct colours (at most 16) in a pattern that shows a
// flip, a mirror or a shifted row.
inline CDisplayDib MakeFewColours(int w, int h, int colours = 16) {
    // The pattern index (x / 3 + y * 5 + x * y) % colours mixes a column step, a row step and a
    // product term, so no two rows or columns repeat in step; for x = 4, y = 1 with 16 colours it
    // picks entry 1 + 5 + 4 = 10.
    static const uint32_t kColours[16] = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF,
        0x804020, 0x208040, 0x402080, 0x808080, 0xC0C0C0, 0x400000, 0x004000, 0x000040,
    };
    CDisplayDib dib;
    dib.Create(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            dib.SetPixel(x, y, 0xFF000000u | kColours[(x / 3 + y * 5 + x * y) % colours]);
    }
    return dib;
}

// The picture's colours in order of first appearance, and each pixel's index.
struct Indexed {
    // Distinct pixel values in first-seen order; the position in this list is the palette index.
    std::vector<uint32_t> palette;
    // One index per pixel, row by row, so pixel (x, y) is at y * width + x.
    std::vector<uint8_t> indices;
};
inline Indexed IndexColours(const CDisplayDib& pic) {
    Indexed r;
    std::map<uint32_t, uint8_t> seen;
    for (int y = 0; y < pic.GetHeight(); ++y) {
        for (int x = 0; x < pic.GetWidth(); ++x) {
            const uint32_t p = pic.GetPixel(x, y);
            auto it = seen.find(p);
            if (it == seen.end()) {
                // A new colour takes the next free index, which is the palette's size before the
                // push.
                it = seen.emplace(p, static_cast<uint8_t>(r.palette.size())).first;
                r.palette.push_back(p);
            }
            r.indices.push_back(it->second);
        }
    }
    return r;
}

// ---- BMP ----

enum class BmpKind {
    Rgb24,
    Rgb24TopDown,
    Pal8,
    Pal8Rle,
    Pal4,
    Pal4Rle,
    Pal1,
    Bits16,
    Bits32,
    // Core uses the 12-byte header with 16-bit sizes and three-byte palette entries; it keeps 24
    // bits, so it has no palette.
    Core
};

inline Bytes MakeBmp(const CDisplayDib& pic, BmpKind kind) {
    const int w = pic.GetWidth(), h = pic.GetHeight();
    // Only palette kinds need the colours counted (slow for big pictures).
    const Indexed ix = (kind == BmpKind::Pal8 || kind == BmpKind::Pal8Rle ||
                        kind == BmpKind::Pal4 || kind == BmpKind::Pal4Rle || kind == BmpKind::Pal1)
                           ? IndexColours(pic)
                           : Indexed{};
    // The compression values are the BMP ones: 0 none, 1 RLE8, 2 RLE4, 3 bit-field masks.
    int bits = 24, compression = 0;
    switch (kind) {
        case BmpKind::Pal8:
        case BmpKind::Pal8Rle:
            bits = 8;
            compression = kind == BmpKind::Pal8Rle ? 1 : 0;
            break;
        case BmpKind::Pal4:
        case BmpKind::Pal4Rle:
            bits = 4;
            compression = kind == BmpKind::Pal4Rle ? 2 : 0;
            break;
        case BmpKind::Pal1:
            bits = 1;
            break;
        case BmpKind::Bits16:
            bits = 16;
            compression = 3;
            break;
        case BmpKind::Bits32:
            bits = 32;
            compression = 3;
            break;
        default:
            break;
    }
    const bool core = kind == BmpKind::Core;
    // Palette kinds always write 2^bits entries, e.g. 16 for Pal4, however few colours the picture
    // uses; the rest are filled with black below.
    const int colours = bits <= 8 ? 1 << bits : 0;
    // Core palette entries are blue, green, red; the longer header adds a fourth, zero byte.
    const int entry = core ? 3 : 4;
    const int infoSize = core ? 12 : 40;
    // Bit-field kinds put three 32-bit masks right after the 40-byte header.
    const int masks = compression == 3 ? 12 : 0;

    Bytes pixels;
    auto index = [&](int x, int y) { return ix.indices[static_cast<size_t>(y) * w + x]; };
    for (int r = 0; r < h; ++r) {
        // BMP rows go bottom-up, so the first row written is the picture's last, unless the height
        // is negative for top-down.
        const int y = kind == BmpKind::Rgb24TopDown ? r : h - 1 - r;
        if (compression == 1 || compression == 2) {
            // Runs of equal pixels (a pair of colours alternating, for RLE4), then
            // end of line; end of bitmap after the last row.
            int x = 0;
            while (x < w) {
                int n = 1;
                // For RLE8 a run extends while pixels match the first. For RLE4 pixel x + n is
                // compared with x for even n and x + 1 for odd n, so a run covers an alternating
                // pair: indices 3,5,3,5,3,7 give a run of 5 with byte 0x35.
                while (x + n < w && n < 255 &&
                       index(x + n, y) == index(x + (compression == 2 ? n % 2 : 0), y))
                    ++n;
                // A single-pixel RLE4 run repeats its own index in both nibbles; only the high one
                // is shown.
                const int second = compression == 2 && n > 1 ? index(x + 1, y) : index(x, y);
                pixels.push_back(static_cast<uint8_t>(n));
                pixels.push_back(compression == 2 ? static_cast<uint8_t>(index(x, y) << 4 | second)
                                                  : index(x, y));
                x += n;
            }
            // Escape 0,0 ends a line; 0,1 ends the bitmap after the last row written.
            pixels.push_back(0);
            pixels.push_back(r == h - 1 ? 1 : 0);
            continue;
        }
        // Remembered so the uncompressed row can be padded to a multiple of four bytes, e.g. a
        // 24-bit row five pixels wide grows from 15 to 16.
        const size_t start = pixels.size();
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pic.GetPixel(x, y);
            if (bits == 24) {
                pixels.insert(pixels.end(), {B(p), G(p), R(p)});
            } else if (bits == 32) {
                // Shifted up a byte so red fills the top byte and the low byte stays zero,
                // matching the masks written later.
                Put32LE(pixels, (p & 0xFFFFFF) << 8);  // masks R 0xFF000000, G, B below
            } else if (bits == 16) {
                // 5-6-5 packing: 0xFF8040 gives 31 << 11 | 32 << 5 | 8 = 0xFC08.
                Put16LE(pixels, (R(p) >> 3) << 11 | (G(p) >> 2) << 5 | B(p) >> 3);
            } else {
                // Sub-byte pixels fill each byte from its high bits: at 4 bits even x goes in the
                // high nibble, at 1 bit x % 8 == 0 lands on bit 7; a fresh zero byte starts each
                // group.
                const int perByte = 8 / bits;
                if (x % perByte == 0)
                    pixels.push_back(0);
                pixels.back() |= index(x, y) << (8 - bits * (1 + x % perByte));
            }
        }
        while ((pixels.size() - start) % 4 != 0)
            pixels.push_back(0);
    }

    Bytes b;
    // Pixel data starts after the 14-byte file header, the info header, any masks and the palette:
    // 14 + 40 + 1024 = 1078 for Pal8, 14 + 12 = 26 for Core.
    const uint32_t offset = 14 + infoSize + masks + colours * entry;
    Append(b, "BM");
    Put32LE(b, offset + static_cast<uint32_t>(pixels.size()));
    Put32LE(b, 0);
    Put32LE(b, offset);
    Put32LE(b, infoSize);
    if (core) {
        Put16LE(b, w);
        Put16LE(b, h);
        Put16LE(b, 1);
        Put16LE(b, bits);
    } else {
        Put32LE(b, w);
        // A negative height marks rows stored top-down.
        Put32LE(b, kind == BmpKind::Rgb24TopDown ? static_cast<uint32_t>(-h) : h);
        Put16LE(b, 1);
        Put16LE(b, bits);
        Put32LE(b, compression);
        Put32LE(b, static_cast<uint32_t>(pixels.size()));
        // Resolution in pixels per metre, about 72 dpi; the zero after the colour count means all
        // colours matter.
        Put32LE(b, 2835);
        Put32LE(b, 2835);
        Put32LE(b, colours);
        Put32LE(b, 0);
    }
    if (bits == 16) {
        Put32LE(b, 0xF800);
        Put32LE(b, 0x07E0);
        Put32LE(b, 0x001F);
    } else if (bits == 32) {
        Put32LE(b, 0xFF000000);
        Put32LE(b, 0x00FF0000);
        Put32LE(b, 0x0000FF00);
    }
    for (int i = 0; i < colours; ++i) {
        // Entries past the picture's colours stay black.
        const uint32_t p = i < static_cast<int>(ix.palette.size()) ? ix.palette[i] : 0;
        b.insert(b.end(), {B(p), G(p), R(p)});
        if (!core)
            b.push_back(0);
    }
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// ---- PCX ----

enum class PcxKind { Rgb24, Pal8, Pal4Planes, Mono };

inline Bytes MakePcx(const CDisplayDib& pic, PcxKind kind) {
    const int w = pic.GetWidth(), h = pic.GetHeight();
    // Only palette kinds need the colours counted (slow for big pictures).
    const Indexed ix = (kind != PcxKind::Rgb24) ? IndexColours(pic) : Indexed{};
    // Bits per pixel in one plane: Rgb24 is three 8-bit planes, Pal8 one, Pal4Planes four 1-bit
    // planes, Mono one 1-bit plane.
    const int bits = kind == PcxKind::Rgb24 || kind == PcxKind::Pal8 ? 8 : 1;
    const int planes = kind == PcxKind::Rgb24 ? 3 : kind == PcxKind::Pal4Planes ? 4 : 1;
    const int bytesPerLine = ((w * bits + 7) / 8 + 1) & ~1;  // even, as the format asks

    // The 128-byte PCX header: maker byte, version 5, RLE encoding 1, bits per plane, then the
    // inclusive right and bottom edges as width - 1 and height - 1 with the left and top edges
    // left zero.
    Bytes b(128, 0);
    b[0] = 0x0A;
    b[1] = 5;
    b[2] = 1;
    b[3] = static_cast<uint8_t>(bits);
    b[8] = static_cast<uint8_t>(w - 1);
    b[9] = static_cast<uint8_t>((w - 1) >> 8);
    b[10] = static_cast<uint8_t>(h - 1);
    b[11] = static_cast<uint8_t>((h - 1) >> 8);
    if (kind == PcxKind::Pal4Planes) {
        // The header's 16-entry palette, only for the four-plane kind.
        for (size_t i = 0; i < ix.palette.size() && i < 16; ++i) {
            b[16 + 3 * i] = R(ix.palette[i]);
            b[17 + 3 * i] = G(ix.palette[i]);
            b[18 + 3 * i] = B(ix.palette[i]);
        }
    }
    b[65] = static_cast<uint8_t>(planes);
    b[66] = static_cast<uint8_t>(bytesPerLine);
    b[67] = static_cast<uint8_t>(bytesPerLine >> 8);
    b[68] = 1;

    for (int y = 0; y < h; ++y) {
        // One scan line holds each plane's line one after another, each bytesPerLine long.
        Bytes row(static_cast<size_t>(bytesPerLine) * planes, 0);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pic.GetPixel(x, y);
            const uint8_t index =
                ix.indices.empty() ? 0 : ix.indices[static_cast<size_t>(y) * w + x];
            if (kind == PcxKind::Rgb24) {
                row[x] = R(p);
                row[bytesPerLine + x] = G(p);
                row[2 * bytesPerLine + x] = B(p);
            } else if (kind == PcxKind::Pal8) {
                row[x] = index;
            } else if (kind == PcxKind::Mono) {
                // In Mono any non-black colour sets the bit.
                if (p & 0xFFFFFF)
                    row[x / 8] |= 0x80 >> (x % 8);
            } else {
                for (int plane = 0; plane < 4; ++plane) {
                    // Bit k of the palette index goes to plane k.
                    if (index & (1 << plane))
                        row[plane * bytesPerLine + x / 8] |= 0x80 >> (x % 8);
                }
            }
        }
        // Runs per row; single bytes below 0xC0 go as they are.
        for (size_t i = 0; i < row.size();) {
            size_t n = 1;
            while (i + n < row.size() && n < 63 && row[i + n] == row[i])
                ++n;
            // A count byte is 0xC0 | n with n at most 63; a single byte of 0xC0 or more also needs
            // a count of 1, so 0xC5 alone is written as 0xC1 0xC5. Runs stay within one scan line
            // but may cross planes.
            if (n > 1 || row[i] >= 0xC0)
                b.push_back(static_cast<uint8_t>(0xC0 | n));
            b.push_back(row[i]);
            i += n;
        }
    }
    // The 256-entry palette goes at the end, after the 0x0C marker.
    if (kind == PcxKind::Pal8) {
        b.push_back(0x0C);
        for (int i = 0; i < 256; ++i) {
            const uint32_t p = i < static_cast<int>(ix.palette.size()) ? ix.palette[i] : 0;
            b.insert(b.end(), {R(p), G(p), B(p)});
        }
    }
    return b;
}

// ---- TGA ----

enum class TgaKind { Rgb24, Rgb32, Rgb16, Mapped8, Grey8 };

inline Bytes MakeTga(const CDisplayDib& pic, TgaKind kind, bool rle, bool topDown) {
    const int w = pic.GetWidth(), h = pic.GetHeight();
    // Only palette kinds need the colours counted (slow for big pictures).
    const Indexed ix = (kind == TgaKind::Mapped8) ? IndexColours(pic) : Indexed{};
    const bool mapped = kind == TgaKind::Mapped8;
    // Image type 1 colour-mapped, 2 true colour, 3 grey, plus 8 for RLE: RLE Rgb24 is 10.
    const int type = (mapped ? 1 : kind == TgaKind::Grey8 ? 3 : 2) | (rle ? 8 : 0);
    const int depth = kind == TgaKind::Rgb32   ? 32
                      : kind == TgaKind::Rgb24 ? 24
                      : kind == TgaKind::Rgb16 ? 16
                                               : 8;
    Bytes b;
    // The ID length of 3 matches the three bytes "id!" written after the header.
    b.push_back(3);  // an image ID to skip
    b.push_back(mapped ? 1 : 0);
    b.push_back(static_cast<uint8_t>(type));
    Put16LE(b, 0);
    Put16LE(b, mapped ? static_cast<uint32_t>(ix.palette.size()) : 0);
    // Map entries of 24 bits starting at index 0; the x and y origins follow as zero.
    b.push_back(mapped ? 24 : 0);
    Put16LE(b, 0);
    Put16LE(b, 0);
    Put16LE(b, w);
    Put16LE(b, h);
    b.push_back(static_cast<uint8_t>(depth));
    // Descriptor bit 0x20 marks top-down rows; the low bits give 8 alpha bits for 32-bit pixels.
    b.push_back(static_cast<uint8_t>((topDown ? 0x20 : 0) | (depth == 32 ? 8 : 0)));
    Append(b, "id!");
    if (mapped) {
        for (uint32_t p : ix.palette)
            b.insert(b.end(), {B(p), G(p), R(p)});
    }
    // Builds one pixel's bytes in file order; 16-bit pixels are 5-5-5 with red at bit 10, so
    // 0xFF8040 gives 31 << 10 | 16 << 5 | 8 = 0x7E08.
    auto pixel = [&](int x, int y) {
        const uint32_t p = pic.GetPixel(x, y);
        Bytes v;
        if (mapped)
            v.push_back(ix.indices[static_cast<size_t>(y) * w + x]);
        else if (kind == TgaKind::Grey8)
            v.push_back(G(p));
        else if (depth == 16)
            Put16LE(v, (R(p) >> 3) << 10 | (G(p) >> 3) << 5 | B(p) >> 3);
        else
            v = {B(p), G(p), R(p)};
        if (depth == 32)
            v.push_back(0);  // alpha that must not count
        return v;
    };
    // Pixels in file order; run-length packets may cross rows.
    std::vector<Bytes> all;
    // Rows bottom-up unless topDown, all in one list so packets can run across row ends.
    for (int r = 0; r < h; ++r) {
        for (int x = 0; x < w; ++x)
            all.push_back(pixel(x, topDown ? r : h - 1 - r));
    }
    for (size_t i = 0; i < all.size();) {
        if (!rle) {
            b.insert(b.end(), all[i].begin(), all[i].end());
            ++i;
            continue;
        }
        size_t n = 1;
        // A run packet has header 0x80 | (n - 1), so n is at most 128, followed by one pixel.
        while (i + n < all.size() && n < 128 && all[i + n] == all[i])
            ++n;
        if (n > 1) {
            b.push_back(static_cast<uint8_t>(0x80 | (n - 1)));
            b.insert(b.end(), all[i].begin(), all[i].end());
        } else {
            // A raw packet of the pixels up to the next run.
            while (i + n < all.size() && n < 128 && all[i + n] != all[i + n - 1])
                ++n;
            b.push_back(static_cast<uint8_t>(n - 1));
            for (size_t k = 0; k < n; ++k)
                b.insert(b.end(), all[i + k].begin(), all[i + k].end());
        }
        i += n;
    }
    return b;
}

// ---- PPM / PGM ----

// kind: '2', '3', '5' or '6' (the character after 'P').
inline Bytes MakePnm(const CDisplayDib& pic, char kind, int maxval = 255) {
    const int w = pic.GetWidth(), h = pic.GetHeight();
    // P2 and P3 write decimal text, P5 and P6 binary; P3 and P6 carry three samples a pixel, the
    // others one.
    const bool colour = kind == '3' || kind == '6', plain = kind == '2' || kind == '3';
    Bytes b;
    // Comment lines between header fields must be skipped by a reader.
    Append(b, std::string("P") + kind + "\n# made by a test\n" + std::to_string(w) + " " +
                  std::to_string(h) + "\n# the range\n" + std::to_string(maxval) + "\n");
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pic.GetPixel(x, y);
            const uint8_t rgb[3] = {R(p), G(p), B(p)};
            for (int c = 0; c < (colour ? 3 : 1); ++c) {
                // Samples are scaled to maxval: at 65535 a byte of 128 becomes 128 * 65535 / 255 =
                // 32896; grey kinds use the green byte.
                const uint32_t v = (colour ? rgb[c] : G(p)) * maxval / 255;
                if (plain)
                    Append(b, std::to_string(v) + (c == 2 || !colour ? "\n" : " "));
                else if (maxval > 255)
                    Put16BE(b, v);
                else
                    b.push_back(static_cast<uint8_t>(v));
            }
        }
    }
    return b;
}

// ---- PSD ----

enum class PsdMode { Rgb = 3, Grey = 1, Indexed = 2, Cmyk = 4 };

// An extra alpha channel is written after the colour channels, which the reader
// must skip; `alphaBytes` receives the size of its data at the end of the file.
inline Bytes MakePsd(const CDisplayDib& pic, PsdMode mode, bool packBits, int depth = 8,
                     size_t* alphaBytes = nullptr) {
    const int w = pic.GetWidth(), h = pic.GetHeight();
    // Only palette kinds need the colours counted (slow for big pictures).
    const Indexed ix = (mode == PsdMode::Indexed) ? IndexColours(pic) : Indexed{};
    // Grey and Indexed have one colour channel, Rgb three, Cmyk four; one alpha channel is added
    // after them.
    const int colourChannels = mode == PsdMode::Rgb ? 3 : mode == PsdMode::Cmyk ? 4 : 1;
    const int channels = colourChannels + 1;
    Bytes b;
    // Signature, version 1, six reserved bytes, channel count, height before width, depth and
    // mode.
    Append(b, "8BPS");
    Put16BE(b, 1);
    b.insert(b.end(), 6, 0);
    Put16BE(b, channels);
    Put32BE(b, h);
    Put32BE(b, w);
    Put16BE(b, depth);
    Put16BE(b, static_cast<uint32_t>(mode));
    if (mode == PsdMode::Indexed) {
        // Indexed colour data is 768 bytes: all 256 reds, then the greens, then the blues.
        Put32BE(b, 768);
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < 256; ++i) {
                const uint32_t p = i < static_cast<int>(ix.palette.size()) ? ix.palette[i] : 0;
                b.push_back(c == 0 ? R(p) : c == 1 ? G(p) : B(p));
            }
        }
    } else {
        Put32BE(b, 0);
    }
    // Each section starts with its 32-bit length: four resource bytes, then an empty layer
    // section.
    Put32BE(b, 4);  // image resources: four bytes to skip
    Append(b, "junk");
    Put32BE(b, 0);  // no layers
    // Compression 0 raw, 1 PackBits.
    Put16BE(b, packBits ? 1 : 0);

    auto sample = [&](int c, int x, int y) -> uint8_t {
        const uint32_t p = pic.GetPixel(x, y);
        if (c == colourChannels)
            return 0x55;  // alpha
        switch (mode) {
            case PsdMode::Rgb:
                return c == 0 ? R(p) : c == 1 ? G(p) : B(p);
            case PsdMode::Grey:
                return G(p);
            case PsdMode::Indexed:
                return ix.indices[static_cast<size_t>(y) * w + x];
            // Inverted inks: R = C, G = M, B = Y, K = 255.
            default:  // inverted inks with no black: R = C, G = M, B = Y, K = 255
                return c == 0 ? R(p) : c == 1 ? G(p) : c == 2 ? B(p) : 255;
        }
    };
    // Rows are kept channel by channel, so the last h rows are the alpha channel.
    std::vector<Bytes> rows;
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < h; ++y) {
            Bytes row;
            for (int x = 0; x < w; ++x) {
                row.push_back(sample(c, x, y));
                // At depth 16 each sample is the byte followed by a low byte of 0x7F.
                if (depth == 16)
                    row.push_back(0x7F);
            }
            rows.push_back(row);
        }
    }
    if (!packBits) {
        for (const Bytes& row : rows)
            b.insert(b.end(), row.begin(), row.end());
        if (alphaBytes)
            *alphaBytes = rows.back().size() * h;
        return b;
    }
    std::vector<Bytes> packed;
    for (const Bytes& row : rows) {
        Bytes p;
        for (size_t i = 0; i < row.size();) {
            size_t n = 1;
            while (i + n < row.size() && n < 128 && row[i + n] == row[i])
                ++n;
            if (n > 1) {
                // A run of n bytes gets header 257 - n, e.g. 254 for 3, which PackBits reads as
                // -3: repeat the next byte three times; a header of 0 copies one literal byte.
                p.push_back(static_cast<uint8_t>(257 - n));
                p.push_back(row[i]);
            } else {
                p.push_back(0);
                p.push_back(row[i]);
            }
            i += n;
        }
        packed.push_back(p);
    }
    // Every row's packed length comes first, as a 16-bit big-endian table covering all channels,
    // then the data.
    for (const Bytes& p : packed)
        Put16BE(b, static_cast<uint32_t>(p.size()));
    for (const Bytes& p : packed)
        b.insert(b.end(), p.begin(), p.end());
    if (alphaBytes) {
        *alphaBytes = 0;
        // Sum of the alpha rows' packed lengths, the last h entries.
        for (size_t i = packed.size() - h; i < packed.size(); ++i)
            *alphaBytes += packed[i].size();
    }
    return b;
}

// ---- PNG ----

enum class PngKind { Rgb, RgbAlpha, Grey, Palette, Rgb16, Interlaced };

// libpng write callback: appends each block to the Bytes set as the I/O pointer.
inline void AppendPngBytes(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// RgbAlpha stores `alpha` for every pixel.
inline Bytes MakePng(const CDisplayDib& pic, PngKind kind, uint8_t alpha = 255) {
    const int w = pic.GetWidth(), h = pic.GetHeight();
    // Only palette kinds need the colours counted (slow for big pictures).
    const Indexed ix = (kind == PngKind::Palette) ? IndexColours(pic) : Indexed{};
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on an error; the structs are freed and an empty result returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // No flush callback is needed, since the output is kept in memory.
    png_set_write_fn(png, &out, AppendPngBytes, nullptr);
    // Fixtures want speed, not size.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    int type = PNG_COLOR_TYPE_RGB, depth = 8, channels = 3;
    if (kind == PngKind::RgbAlpha) {
        type = PNG_COLOR_TYPE_RGB_ALPHA;
        channels = 4;
    } else if (kind == PngKind::Grey) {
        type = PNG_COLOR_TYPE_GRAY;
        channels = 1;
    } else if (kind == PngKind::Palette) {
        type = PNG_COLOR_TYPE_PALETTE;
        channels = 1;
    } else if (kind == PngKind::Rgb16) {
        depth = 16;
    }
    png_set_IHDR(png, info, w, h, depth, type,
                 kind == PngKind::Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    // Palette entries in first-seen order, so pixel indices from IndexColours match them.
    for (uint32_t p : ix.palette)
        colours.push_back({R(p), G(p), B(p)});
    if (kind == PngKind::Palette)
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    png_write_info(png, info);
    std::vector<Bytes> rows;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < h; ++y) {
        Bytes row;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pic.GetPixel(x, y);
            if (kind == PngKind::Palette) {
                row.push_back(ix.indices[static_cast<size_t>(y) * w + x]);
                continue;
            }
            const uint8_t v[3] = {R(p), G(p), B(p)};
            for (int c = 0; c < (channels == 1 ? 1 : 3); ++c) {
                row.push_back(channels == 1 ? G(p) : v[c]);
                // At depth 16 samples are big-endian, so each becomes the byte followed by a low
                // byte of 0x80.
                if (depth == 16)
                    row.push_back(0x80);
            }
            if (channels == 4)
                row.push_back(alpha);
        }
        rows.push_back(row);
    }
    // The pointers are taken once rows holds every row.
    for (Bytes& r : rows)
        pointers.push_back(r.data());
    // libpng itself writes the seven Adam7 passes for the interlaced kind from these full rows.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---- TIFF ----

enum class TiffKind { Rgb, RgbLzw, RgbDeflateTiled, Grey, Palette, RgbAlpha };

// Written through a file in `folder`, named after the process so that tests
// running side by side do not meet, and removed again.
inline Bytes MakeTiff(const CDisplayDib& pic, TiffKind kind, const std::string& folder,
                      uint8_t alpha = 255) {
    const int w = pic.GetWidth(), h = pic.GetHeight();
    // Only palette kinds need the colours counted (slow for big pictures).
    const Indexed ix = (kind == TiffKind::Palette) ? IndexColours(pic) : Indexed{};
    // Holds the process ID so tests running side by side write different files.
    const std::string path = folder + "/fixture-" + std::to_string(::getpid()) + ".tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return {};
    // Four samples with alpha, one for grey and palette, three for RGB.
    const int samples = kind == TiffKind::RgbAlpha                            ? 4
                        : kind == TiffKind::Grey || kind == TiffKind::Palette ? 1
                                                                              : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    // Samples interleaved per pixel rather than in separate planes.
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 samples >= 3                ? PHOTOMETRIC_RGB
                 : kind == TiffKind::Palette ? PHOTOMETRIC_PALETTE
                                             : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION,
                 kind == TiffKind::RgbLzw            ? COMPRESSION_LZW
                 : kind == TiffKind::RgbDeflateTiled ? COMPRESSION_ADOBE_DEFLATE
                                                     : COMPRESSION_NONE);
    if (kind == TiffKind::RgbAlpha) {
        // Marks the fourth sample as unassociated alpha.
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // TIFF colormaps are 16-bit, scaled by 257 so 0xFF becomes 0xFFFF; unused entries stay zero.
    std::vector<uint16_t> map(3 * 256, 0);
    if (kind == TiffKind::Palette) {
        for (size_t i = 0; i < ix.palette.size(); ++i) {
            map[i] = static_cast<uint16_t>(R(ix.palette[i]) * 257);
            map[256 + i] = static_cast<uint16_t>(G(ix.palette[i]) * 257);
            map[512 + i] = static_cast<uint16_t>(B(ix.palette[i]) * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
    }
    // One row's samples in file order: palette index, grey from green, or RGB plus optional alpha.
    auto sampleRow = [&](int y) {
        Bytes row;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pic.GetPixel(x, y);
            if (kind == TiffKind::Palette)
                row.push_back(ix.indices[static_cast<size_t>(y) * w + x]);
            else if (samples == 1)
                row.push_back(G(p));
            else
                row.insert(row.end(), {R(p), G(p), B(p)});
            if (samples == 4)
                row.push_back(alpha);
        }
        return row;
    };
    if (kind == TiffKind::RgbDeflateTiled) {
        // TIFF tile sides must be multiples of 16.
        const int tile = 16;
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, tile);
        Bytes buffer(static_cast<size_t>(tile) * tile * samples);
        for (int ty = 0; ty < h; ty += tile) {
            for (int tx = 0; tx < w; tx += tile) {
                // Cleared for each tile, so parts beyond the picture's right or bottom edge are
                // zero.
                std::fill(buffer.begin(), buffer.end(), 0);
                for (int y = ty; y < std::min(h, ty + tile); ++y) {
                    const Bytes row = sampleRow(y);
                    for (int x = tx; x < std::min(w, tx + tile); ++x) {
                        // Copies one pixel's samples from the full row into its place in the tile.
                        std::memcpy(&buffer[((y - ty) * tile + (x - tx)) * samples],
                                    &row[static_cast<size_t>(x) * samples], samples);
                    }
                }
                TIFFWriteTile(tif, buffer.data(), tx, ty, 0, 0);
            }
        }
    } else {
        // Seven rows a strip, so taller pictures span several strips.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 7);
        for (int y = 0; y < h; ++y) {
            Bytes row = sampleRow(y);
            TIFFWriteScanline(tif, row.data(), y, 0);
        }
    }
    // Closing writes out the file's directory, so the file is only read back after it.
    TIFFClose(tif);
    Bytes out;
    // If the file cannot be reopened the result is empty, as when TIFFOpen fails.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            out.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    ::unlink(path.c_str());
    return out;
}

}  // namespace glowmere::fixtures
