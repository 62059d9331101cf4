// Pictures the tests make for themselves: JPEGs written with libjpeg and GIFs with
// giflib's writer, from pixel patterns and palette indices.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

#include "runtime/graphics/display_dib.h"

namespace glowmere::fixtures {

// A smooth pattern that JPEG keeps well: red grows to the right, green downwards,
// blue along the diagonal.
inline CDisplayDib MakePattern(int w, int h) {
    CDisplayDib dib;
    dib.Create(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t r = static_cast<uint32_t>(x * 255 / std::max(1, w - 1));
            const uint32_t g = static_cast<uint32_t>(y * 255 / std::max(1, h - 1));
            const uint32_t b = static_cast<uint32_t>((x + y) * 255 / std::max(1, w + h - 2));
            dib.SetPixel(x, y, 0xFF000000u | (r << 16) | (g << 8) | b);
        }
    }
    return dib;
}

enum class JpegKind { Color, Grey, Cmyk, Progressive };

// Writes `picture` as a JPEG. Grey keeps the green channel; Cmyk stores the
// inverted (Adobe) form of the pixels' complement, so it decodes to the same colours.
inline std::vector<uint8_t> MakeJpeg(const CDisplayDib& picture, int quality = 92,
                                     JpegKind kind = JpegKind::Color) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.GetWidth());
    cinfo.image_height = static_cast<JDIMENSION>(picture.GetHeight());
    switch (kind) {
        case JpegKind::Grey:
            cinfo.input_components = 1;
            cinfo.in_color_space = JCS_GRAYSCALE;
            break;
        case JpegKind::Cmyk:
            cinfo.input_components = 4;
            cinfo.in_color_space = JCS_CMYK;
            break;
        default:
            cinfo.input_components = 4;
            cinfo.in_color_space = JCS_EXT_BGRX;
            break;
    }
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (kind == JpegKind::Progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(picture.GetWidth()) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint32_t* line = picture.GetLine(static_cast<int>(cinfo.next_scanline));
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const uint8_t b = line[x] & 0xFF, g = (line[x] >> 8) & 0xFF, r = (line[x] >> 16) & 0xFF;
            uint8_t* p = row.data() + static_cast<size_t>(x) * 4;
            if (kind == JpegKind::Grey) {
                row[static_cast<size_t>(x)] = g;
            } else if (kind == JpegKind::Cmyk) {
                // Inks c = 255 - r and so on with no black; Adobe files store 255 - ink.
                p[0] = r;
                p[1] = g;
                p[2] = b;
                p[3] = 255;
            } else {
                p[0] = b;
                p[1] = g;
                p[2] = r;
                p[3] = 255;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// A grey progressive JPEG of about `scans` scans (first DC, then every AC
// coefficient in successive-approximation steps), valid throughout.
inline std::vector<uint8_t> MakeManyScanJpeg(int w, int h, int refinementBits) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    std::vector<jpeg_scan_info> scans;
    jpeg_scan_info dc{};
    dc.comps_in_scan = 1;
    dc.component_index[0] = 0;
    scans.push_back(dc);
    for (int k = 1; k < 64; ++k) {
        jpeg_scan_info s{};
        s.comps_in_scan = 1;
        s.component_index[0] = 0;
        s.Ss = k;
        s.Se = k;
        s.Ah = 0;
        s.Al = refinementBits;
        scans.push_back(s);
        for (int al = refinementBits - 1; al >= 0; --al) {
            s.Ah = al + 1;
            s.Al = al;
            scans.push_back(s);
        }
    }
    cinfo.scan_info = scans.data();
    cinfo.num_scans = static_cast<int>(scans.size());
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w));
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < w; ++x) {
            row[static_cast<size_t>(x)] =
                static_cast<uint8_t>((x * 7 + cinfo.next_scanline * 13) & 0xFF);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

struct GifFrameSpec {
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
    std::vector<uint8_t> indices;  // width * height palette indices, row by row
    int delay = -1;                // hundredths; -1 writes no control extension
    int disposal = 0;
    int transparentIndex = -1;
    bool interlace = false;
    std::vector<uint32_t> localPalette;  // 0xRRGGBB; empty: the frame uses the global table
};

struct GifSpec {
    int width = 1;
    int height = 1;
    std::vector<uint32_t> palette = {0x000000};  // 0xRRGGBB, padded to 256
    int background = 0;
    bool loopExtension = false;  // an application extension before the first frame
    bool comment = false;        // a comment extension before the first frame
    std::vector<GifFrameSpec> frames;
};

inline int AppendGifBytes(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

inline std::vector<uint8_t> MakeGif(const GifSpec& desc) {
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
    if (!gif)
        return {};
    EGifSetGifVersion(gif, true);
    GifColorType colors[256] = {};
    for (size_t i = 0; i < desc.palette.size() && i < 256; ++i) {
        colors[i].Red = (desc.palette[i] >> 16) & 0xFF;
        colors[i].Green = (desc.palette[i] >> 8) & 0xFF;
        colors[i].Blue = desc.palette[i] & 0xFF;
    }
    ColorMapObject* map = GifMakeMapObject(256, colors);
    EGifPutScreenDesc(gif, desc.width, desc.height, 8, desc.background, map);
    if (desc.loopExtension) {
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        const unsigned char loop[3] = {1, 0, 0};
        EGifPutExtensionBlock(gif, 3, loop);
        EGifPutExtensionTrailer(gif);
    }
    if (desc.comment)
        EGifPutComment(gif, "made by a test");
    for (const GifFrameSpec& f : desc.frames) {
        if (f.delay >= 0 || f.transparentIndex >= 0) {
            GraphicsControlBlock gcb{};
            gcb.DisposalMode = f.disposal;
            gcb.UserInputFlag = false;
            gcb.DelayTime = f.delay < 0 ? 0 : f.delay;
            gcb.TransparentColor =
                f.transparentIndex < 0 ? NO_TRANSPARENT_COLOR : f.transparentIndex;
            GifByteType ext[4];
            EGifGCBToExtension(&gcb, ext);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        }
        ColorMapObject* local = nullptr;
        if (!f.localPalette.empty()) {
            GifColorType localColors[256] = {};
            for (size_t i = 0; i < f.localPalette.size() && i < 256; ++i) {
                localColors[i].Red = (f.localPalette[i] >> 16) & 0xFF;
                localColors[i].Green = (f.localPalette[i] >> 8) & 0xFF;
                localColors[i].Blue = f.localPalette[i] & 0xFF;
            }
            local = GifMakeMapObject(256, localColors);
        }
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local);
        GifFreeMapObject(local);
        std::vector<GifPixelType> line(static_cast<size_t>(f.width));
        auto putRow = [&](int y) {
            for (int x = 0; x < f.width; ++x) {
                line[static_cast<size_t>(x)] = f.indices[static_cast<size_t>(y) * f.width + x];
            }
            EGifPutLine(gif, line.data(), f.width);
        };
        if (f.interlace) {
            const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (int y = start[pass]; y < f.height; y += step[pass])
                    putRow(y);
            }
        } else {
            for (int y = 0; y < f.height; ++y)
                putRow(y);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// A GIF of `count` frames, each a copy of the one frame of `oneFrameGif` (as MakeGif
// writes it without extensions): a long animation without encoding every frame.
inline std::vector<uint8_t> RepeatFrame(const std::vector<uint8_t>& oneFrameGif, int count) {
    const size_t header = 13 + 3 * 256;  // MakeGif always writes a full global table
    std::vector<uint8_t> out(oneFrameGif.begin(), oneFrameGif.begin() + header);
    for (int i = 0; i < count; ++i)
        out.insert(out.end(), oneFrameGif.begin() + header, oneFrameGif.end() - 1);
    out.push_back(0x3B);
    return out;
}

// A frame filled with one palette index.
inline GifFrameSpec SolidFrame(int left, int top, int w, int h, uint8_t index, int delay = -1,
                               int disposal = 0) {
    GifFrameSpec f;
    f.left = left;
    f.top = top;
    f.width = w;
    f.height = h;
    f.indices.assign(static_cast<size_t>(w) * h, index);
    f.delay = delay;
    f.disposal = disposal;
    return f;
}

// `frames` frames of 40 ms over a `width` x `height` screen, each covering it with
// bands of grey: a long animation whose every frame costs a full decode.
inline std::vector<uint8_t> BandsAnimation(int width, int height, int frames) {
    GifSpec desc;
    desc.width = width;
    desc.height = height;
    desc.palette.clear();
    for (uint32_t i = 0; i < 256; ++i)
        desc.palette.push_back(i * 0x010101u);
    GifFrameSpec frame = SolidFrame(0, 0, width, height, 0, 4, 1);
    for (size_t i = 0; i < frame.indices.size(); ++i) {
        const size_t x = i % static_cast<size_t>(width), y = i / static_cast<size_t>(width);
        frame.indices[i] = static_cast<uint8_t>((x / 16 + y / 24) * 9);
    }
    desc.frames = {frame};
    return RepeatFrame(MakeGif(desc), frames);
}

// The pixel value a CDisplayDib holds for 0xRRGGBB.
constexpr uint32_t Px(uint32_t rgb) {
    return 0xFF000000u | rgb;
}

}  // namespace glowmere::fixtures
