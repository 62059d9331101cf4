// Picture decoding for the show and the editor: the format is recognised from the
// data's signature and one small decoder per format turns it into a CDisplayDib.
// The show only ever meets JPEG and GIF members; the editor reads every format in
// the table (picture_decoder.cpp) and converts the others to JPEG.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/imaging/byte_source.h"
#include "runtime/graphics/display_dib.h"

namespace glowmere {

enum class PictureFormat { Unknown, Jpeg, Gif, Png, Tiff, Bmp, Psd, Pnm, Pcx, Tga };

// Pictures from outside are refused above this many pixels (width x height).
inline constexpr uint64_t kMaxPicturePixels = 100'000'000;
// Progressive JPEGs with more scans than this are refused: each scan costs a pass
// over the whole coefficient buffer, so a crafted file could keep a decoder busy
// for minutes.
inline constexpr int kMaxJpegScans = 500;

struct PictureSize {
    int width = 0;
    int height = 0;
};

struct DecodeOptions {
    uint64_t maxPixels = kMaxPicturePixels;
    int maxJpegScans = kMaxJpegScans;
    // Called once the picture's own size is known, with that size; answers the size
    // the caller will resample the picture to. A decoder that can shrink while
    // decoding (JPEG's DCT scaling) then delivers the smallest size that is still
    // at least that large in both directions. Unset or {0, 0}: full size.
    std::function<PictureSize(int width, int height)> targetSize;
    // GIF only: deliver the first image at its own size and position, with its
    // transparency mask, instead of composited onto the logical screen.
    bool gifFrameOnly = false;
    // GIF with gifFrameOnly: deliver the image as palette indices with its colour
    // table and transparent index instead of 32-bit pixels (a quarter of the
    // memory); `bitmap` and `mask` stay empty.
    bool gifIndices = false;
    // Asked between bands of rows (and, in long progressive JPEG passes, as libjpeg
    // reports progress): true ends the decode early, as a failure. Unset: never.
    std::function<bool()> cancelled;
};

struct DecodedPicture {
    PictureFormat format = PictureFormat::Unknown;
    CDisplayDib bitmap;
    // The picture's own size; the bitmap is smaller when the decoder shrank it.
    int originalWidth = 0;
    int originalHeight = 0;
    // GIF: position of the image in the logical screen (gifFrameOnly), else 0.
    int left = 0;
    int top = 0;
    // One byte per pixel of `bitmap`, row by row: 1 where the picture covers the
    // pixel, 0 where it is transparent. Empty when every pixel is covered.
    std::vector<uint8_t> mask;
    // gifIndices: the image's palette indices row by row (originalWidth x
    // originalHeight), its colour table as pixels (always 256 entries, black past
    // the table's own end) and the index that stands for transparent (-1: none).
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
    int transparentIndex = -1;
    // The decode ended because `cancelled` said so.
    bool stopped = false;
    // Why decoding failed (for traces and tests).
    std::string error;
};

// Recognises the format from the first bytes (JPEG: FF D8; GIF: "GIF87a" or
// "GIF89a"; PNG, TIFF, BMP, PSD, PPM/PGM and PCX by their signatures; TGA, which has
// none, by a header that makes sense). Fewer bytes than a signature needs give
// Unknown.
PictureFormat DetectPictureFormat(std::span<const uint8_t> head);
PictureFormat DetectPictureFormat(ByteSource& src);

// Decodes the picture in `src` (never reading outside it). On failure returns false
// with `out.bitmap` (and the indices) empty and `out.error` set; never throws for bad
// data nor when the memory cannot be had.
bool DecodePicture(ByteSource& src, const DecodeOptions& options, DecodedPicture& out);
bool DecodePicture(std::span<const uint8_t> bytes, const DecodeOptions& options,
                   DecodedPicture& out);

}  // namespace glowmere
