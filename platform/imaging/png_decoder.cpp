#include "platform/imaging/png_decoder.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/imaging/decoder_support.h"

namespace glowmere {
namespace {

// Everything one decode needs, outside the function that calls setjmp: a longjmp
// out of libpng must not skip a destructor.
struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ByteSource* src = nullptr;
    uint64_t pos = 0;
    std::vector<png_bytep> rows;
    char message[256] = {};

    PngJob() = default;
    PngJob(const PngJob&) = delete;
    PngJob& operator=(const PngJob&) = delete;
    ~PngJob() {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep data, size_t n) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    const size_t got = job->src->ReadAt(job->pos, data, n);
    job->pos += got;
    if (got != n)
        png_error(png, "PNG data ends early");
}

// Holds no object with a destructor: libpng longjmps back into it.
bool RunDecode(PngJob& job, const DecodeOptions& options, DecodedPicture& out) {
    png_structp png = job.png;
    png_infop info = job.info;
    if (setjmp(png_jmpbuf(png)))
        return false;

    // Our own pixel limit applies; libpng's fixed one (a million in each
    // direction) would refuse long panoramas for no reason.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    // The chunks that only describe the picture (text, colour profiles, suggested
    // palettes, times, ...) change none of the pixels we make: libpng skips them
    // unread instead of taking whatever memory their stated length asks for. Its
    // own size limit on them only warns (libpng 1.6.39) and then allocates anyway,
    // so a few hundred bytes claiming a 2 GB text chunk would otherwise cost 2 GB.
    // Palette and transparency are still read, and every length is still checked.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_read_fn(png, &job, ReadData);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);

    // Whatever the file holds arrives as B, G, R and alpha (or 255), 8 bits each.
    png_set_expand(png);  // palette to RGB, small greys to 8 bits, tRNS to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        std::snprintf(job.message, sizeof job.message, "unexpected PNG row layout");
        return false;
    }
    const bool alpha = png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA;

    if (!StartPicture(out, options, width, height))
        return false;
    job.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        job.rows[y] = reinterpret_cast<png_bytep>(out.bitmap.GetLine(static_cast<int>(y)));
    png_read_image(png, job.rows.data());

    if (alpha) {
        for (png_uint_32 y = 0; y < height; ++y) {
            uint32_t* line = out.bitmap.GetLine(static_cast<int>(y));
            for (png_uint_32 x = 0; x < width; ++x) {
                const uint32_t p = line[x];
                line[x] = RgbaOverBlack((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24);
            }
        }
    }
    return true;
}

}  // namespace

bool IsPngSignature(std::span<const uint8_t> head) {
    return head.size() >= 8 && png_sig_cmp(head.data(), 0, 8) == 0;
}

bool DecodePng(ByteSource& src, const DecodeOptions& options, DecodedPicture& out) {
    auto job = std::make_unique<PngJob>();
    job->src = &src;
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job.get(), OnError, OnWarning);
    if (job->png)
        job->info = png_create_info_struct(job->png);
    if (!job->png || !job->info)
        return DecodeFailure(out, "out of memory");

    if (!RunDecode(*job, options, out)) {
        out.bitmap.Destroy();
        if (out.error.empty())
            out.error = job->message[0] ? job->message : "cannot decode PNG";
        return false;
    }
    return true;
}

}  // namespace glowmere
