/*
 * Decodes the first image of a GIF with giflib, which pulls bytes from a ByteSource through a
 * callback that tracks its own position. DecodeGif walks the records up to the first image
 * descriptor and keeps the transparent index from any graphic control extension it meets.
 * DecodeImage then produces one of two results. It returns raw palette indices when gifFrameOnly
 * and gifIndices are both set. Otherwise it paints the image onto a background-filled canvas with
 * a per-pixel mask. ReadRows drives both paths, delivering rows in file order and checking the
 * cancel callback every 64 rows.
 */
#include "platform/imaging/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace glowmere {
namespace {

// The read callback receives no position, so the next one to read is kept here beside the source.
struct GifReader {
    ByteSource* src;
    uint64_t pos;
};

// giflib treats a short read as the end of the data and fails cleanly.
int ReadGifBytes(GifFileType* gif, GifByteType* buf, int n) {
    auto* reader = static_cast<GifReader*>(gif->UserData);
    if (n <= 0)
        return 0;
    const size_t got = reader->src->ReadAt(reader->pos, buf, static_cast<size_t>(n));
    // Advancing by the count actually copied keeps pos correct after a short read at the end of
    // the source.
    reader->pos += got;
    return static_cast<int>(got);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        // Frees the giflib handle; the close error code is not reported.
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

bool Fail(DecodedPicture& out, const char* what, int gifError = 0) {
    out.error = what;
    if (gifError != 0) {
        if (const char* text = GifErrorString(gifError)) {
            out.error += ": ";
            out.error += text;
        }
    }
    return false;
}

uint32_t PixelOf(const GifColorType& c) {
    return 0xFF000000u | (static_cast<uint32_t>(c.Red) << 16) |
           (static_cast<uint32_t>(c.Green) << 8) | c.Blue;
}

// Rows between two looks at the caller's stop request.
constexpr int kRowsPerBand = 64;

// Calls `row(y, line)` for every row of the image in the order the data holds them
// (interlaced images in their four passes), looking at the stop request between
// bands of rows.
template <typename RowFn>
bool ReadRows(GifFileType* gif, const DecodeOptions& options, DecodedPicture& out, RowFn row) {
    const GifImageDesc& desc = gif->Image;
    const int iw = desc.Width, ih = desc.Height;
    std::vector<GifPixelType> line(static_cast<size_t>(iw));
    // Interlaced images store rows in four passes: every 8th row from 0, every 8th from 4, every
    // 4th from 2, then the odd rows. For 10 rows the order is 0,8,4,2,6,1,3,5,7,9.
    const int passStart[] = {0, 4, 2, 1};
    const int passStep[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    int rowsRead = 0;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = desc.Interlace ? passStart[pass] : 0;
        const int step = desc.Interlace ? passStep[pass] : 1;
        for (int y = start; y < ih; y += step) {
            // rowsRead counts across all passes, so cancellation is checked at the 1st, 65th,
            // 129th row delivered, not at those y values.
            if (rowsRead++ % kRowsPerBand == 0 && options.cancelled && options.cancelled()) {
                out.stopped = true;
                return Fail(out, "stopped");
            }
            if (DGifGetLine(gif, line.data(), iw) == GIF_ERROR) {
                return Fail(out, "damaged GIF image data", gif->Error);
            }
            row(y, line.data());
        }
    }
    return true;
}

// The image alone as palette indices with its colour table.
bool DecodeIndices(GifFileType* gif, const ColorMapObject& map, int transparentIndex,
                   const DecodeOptions& options, DecodedPicture& out) {
    const GifImageDesc& desc = gif->Image;
    const int iw = desc.Width, ih = desc.Height;
    out.originalWidth = iw;
    out.originalHeight = ih;
    out.left = desc.Left;
    out.top = desc.Top;
    out.transparentIndex = transparentIndex;
    // All 256 entries start as opaque black, so every possible index has an entry even when the
    // colour table is shorter.
    out.palette.assign(256, 0xFF000000u);
    for (int i = 0; i < map.ColorCount && i < 256; ++i)
        out.palette[static_cast<size_t>(i)] = PixelOf(map.Colors[i]);
    out.indices.resize(static_cast<size_t>(iw) * ih);
    uint8_t* indices = out.indices.data();
    return ReadRows(gif, options, out, [&](int y, const GifPixelType* line) {
        std::copy(line, line + iw, indices + static_cast<size_t>(y) * iw);
    });
}

bool DecodeImage(GifFileType* gif, int transparentIndex, const DecodeOptions& options,
                 DecodedPicture& out) {
    if (DGifGetImageDesc(gif) == GIF_ERROR)
        return Fail(out, "bad image descriptor", gif->Error);
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || !map->Colors)
        return Fail(out, "GIF image without a colour table");
    const int iw = desc.Width, ih = desc.Height;
    if (iw <= 0 || ih <= 0)
        return Fail(out, "empty GIF image");
    // This check runs before any buffer is sized. The logical screen, which may be larger, is
    // checked separately below.
    if (static_cast<uint64_t>(iw) * static_cast<uint64_t>(ih) > options.maxPixels) {
        return Fail(out, "GIF image too large");
    }
    if (options.gifFrameOnly && options.gifIndices)
        return DecodeIndices(gif, *map, transparentIndex, options, out);

    // The canvas: the image alone, or the logical screen with the image on it (a
    // screen of no size takes the image's).
    int cw = iw, ch = ih, ox = 0, oy = 0;
    uint32_t background = 0xFF000000u;
    // With gifFrameOnly the canvas is the image itself at 0,0, and the image offset is reported
    // through left and top instead.
    if (!options.gifFrameOnly && gif->SWidth > 0 && gif->SHeight > 0) {
        cw = gif->SWidth;
        ch = gif->SHeight;
        ox = desc.Left;
        oy = desc.Top;
        if (gif->SColorMap && gif->SBackGroundColor >= 0 &&
            gif->SBackGroundColor < gif->SColorMap->ColorCount) {
            background = PixelOf(gif->SColorMap->Colors[gif->SBackGroundColor]);
        }
    }
    if (static_cast<uint64_t>(cw) * static_cast<uint64_t>(ch) > options.maxPixels) {
        return Fail(out, "GIF screen too large");
    }
    if (!out.bitmap.Create(cw, ch))
        return Fail(out, "out of memory");
    // When the canvas is larger than the image or the image is offset, uncovered pixels start
    // transparent (mask 0). When the image exactly covers the canvas, the mask starts opaque (1).
    const bool onCanvas = cw != iw || ch != ih || ox != 0 || oy != 0;
    // Every canvas pixel starts as the screen background colour, or as opaque black when there is
    // no valid background entry.
    std::fill(out.bitmap.GetLine(0), out.bitmap.GetLine(0) + static_cast<size_t>(cw) * ch,
              background);
    out.mask.assign(static_cast<size_t>(cw) * ch, onCanvas ? 0 : 1);
    out.originalWidth = cw;
    out.originalHeight = ch;
    if (options.gifFrameOnly) {
        out.left = desc.Left;
        out.top = desc.Top;
    }

    // Starts true when the image leaves parts of the canvas uncovered, so the mask is kept.
    // Otherwise only a transparent index actually met keeps it.
    bool transparent = onCanvas;
    const bool ok = ReadRows(gif, options, out, [&](int y, const GifPixelType* line) {
        const int dy = oy + y;
        // Rows pushed below the canvas by the offset are dropped, and count clips columns past the
        // right edge. For example, cw 100, ox 90 and iw 20 give count 10.
        if (dy >= ch)
            return;
        uint32_t* row = out.bitmap.GetLine(dy);
        uint8_t* maskRow = out.mask.data() + static_cast<size_t>(dy) * cw;
        const int count = std::min(iw, cw - ox);
        for (int x = 0; x < count; ++x) {
            const int index = line[x];
            if (index == transparentIndex) {
                maskRow[ox + x] = 0;
                transparent = true;
                continue;
            }
            // An index past the colour table paints opaque black instead of reading beyond Colors.
            row[ox + x] = index < map->ColorCount ? PixelOf(map->Colors[index]) : 0xFF000000u;
            maskRow[ox + x] = 1;
        }
    });
    if (!ok)
        return false;
    // When no pixel was transparent, out.mask is left empty.
    if (!transparent)
        out.mask.clear();
    return true;
}

}  // namespace

bool IsGifSignature(std::span<const uint8_t> head) {
    // Accepts only the two six-byte version headers, and needs at least six bytes of head.
    return head.size() >= 6 && (std::memcmp(head.data(), "GIF87a", 6) == 0 ||
                                std::memcmp(head.data(), "GIF89a", 6) == 0);
}

bool DecodeGif(ByteSource& src, const DecodeOptions& options, DecodedPicture& out) {
    GifReader reader{&src, 0};
    int error = 0;
    // giflib reads only through ReadGifBytes. GifHandle closes the file on every return path
    // below.
    GifHandle gif(DGifOpen(&reader, ReadGifBytes, &error));
    if (!gif)
        return Fail(out, "not a readable GIF", error);

    // -1 means no transparent colour. Each graphic control extension overwrites it, so the last
    // one before the image wins.
    int transparentIndex = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
            return Fail(out, "damaged GIF block", gif->Error);
        }
        if (type == IMAGE_DESC_RECORD_TYPE) {
            return DecodeImage(gif.get(), transparentIndex, options, out);
        }
        // A terminator or any other record before the first image ends the decode as a failure.
        if (type != EXTENSION_RECORD_TYPE)
            return Fail(out, "GIF without an image");
        int code = 0;
        GifByteType* ext = nullptr;
        if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) {
            return Fail(out, "damaged GIF extension", gif->Error);
        }
        // The graphic control extension: flags, delay (2 bytes), transparent index.
        if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
            // ext[0] is the block length and ext[1] holds the packed flags, whose low bit marks a
            // transparent colour. ext[4] is that colour's index, which is why the length must be
            // at least 4.
            transparentIndex = (ext[1] & 1) ? ext[4] : -1;
        }
        // Every remaining sub-block of the extension must be consumed before the next record type
        // can be read. The loop ends when giflib sets ext to null after the last one.
        while (ext) {
            if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) {
                return Fail(out, "damaged GIF extension", gif->Error);
            }
        }
    }
}

}  // namespace glowmere
