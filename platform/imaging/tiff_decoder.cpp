#include "platform/imaging/tiff_decoder.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "platform/imaging/decoder_support.h"

namespace glowmere {
namespace {

// The most libtiff may take in one allocation of its own (strip and tile buffers,
// tag arrays); the bitmap is ours and limited by the pixel count.
constexpr tmsize_t kMaxLibraryAllocation = 256 * 1024 * 1024;

struct TiffJob {
    ByteSource* src = nullptr;
    uint64_t pos = 0;
    // libtiff shrugs off some reads past the end (a colour map it then ignores, so
    // that a palette picture comes out grey): any such read marks the file damaged.
    bool shortRead = false;
    char message[256] = {};
};

tmsize_t ReadProc(thandle_t handle, void* buf, tmsize_t n) {
    auto* job = static_cast<TiffJob*>(handle);
    if (n <= 0)
        return 0;
    const size_t got =
        job->src->ReadAt(job->pos, static_cast<uint8_t*>(buf), static_cast<size_t>(n));
    job->pos += got;
    if (got < static_cast<size_t>(n))
        job->shortRead = true;
    return static_cast<tmsize_t>(got);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* job = static_cast<TiffJob*>(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = job->pos;
    else if (whence == SEEK_END)
        base = job->src->Size();
    else if (whence != SEEK_SET)
        return static_cast<toff_t>(-1);
    // Offsets are unsigned here; libtiff never seeks backwards from an end.
    const uint64_t target = base + offset;
    if (target < base)
        return static_cast<toff_t>(-1);
    job->pos = target;
    return job->pos;
}

int CloseProc(thandle_t) {
    return 0;
}

toff_t SizeProc(thandle_t handle) {
    return static_cast<TiffJob*>(handle)->src->Size();
}

int MapProc(thandle_t, void**, toff_t*) {
    return 0;
}

void UnmapProc(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* job = static_cast<TiffJob*>(user);
    std::vsnprintf(job->message, sizeof job->message, format, args);
    return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

}  // namespace

bool IsTiffSignature(std::span<const uint8_t> head) {
    if (head.size() < 4)
        return false;
    const bool intel =
        head[0] == 'I' && head[1] == 'I' && head[3] == 0 && (head[2] == 42 || head[2] == 43);
    const bool motorola =
        head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43);
    return intel || motorola;
}

bool DecodeTiff(ByteSource& src, const DecodeOptions& options, DecodedPicture& out) {
    TiffJob job;
    job.src = &src;
    std::unique_ptr<TIFFOpenOptions, OptionsFree> opts(TIFFOpenOptionsAlloc());
    if (!opts)
        return DecodeFailure(out, "out of memory");
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts.get(), kMaxLibraryAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), OnError, &job);
    TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), OnWarning, &job);

    // "m": read through our procedures, never a memory map.
    std::unique_ptr<TIFF, TiffCloser> tif(
        TIFFClientOpenExt("picture", "rm", &job, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                          MapProc, UnmapProc, opts.get()));
    auto fail = [&](const char* fallback) {
        out.bitmap.Destroy();
        if (out.error.empty())
            out.error = job.message[0] ? job.message : fallback;
        return false;
    };
    if (!tif || job.shortRead)
        return fail("cannot read TIFF header");

    uint32_t width = 0, height = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height)) {
        return fail("TIFF without a size");
    }
    char why[1024] = {};
    if (!TIFFRGBAImageOK(tif.get(), why)) {
        out.error = why;
        return fail("unsupported TIFF layout");
    }
    if (!StartPicture(out, options, width, height))
        return fail("");
    // libtiff delivers R, G, B, A in memory order with alpha multiplied in; the
    // bitmap wants B, G, R, 255.
    auto* raster = reinterpret_cast<uint32_t*>(out.bitmap.GetBits());
    if (!TIFFReadRGBAImageOriented(tif.get(), width, height, raster, ORIENTATION_TOPLEFT, 1) ||
        job.shortRead) {
        return fail("damaged TIFF image data");
    }
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t* line = out.bitmap.GetLine(static_cast<int>(y));
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t v = line[x];
            line[x] = RgbPixel(TIFFGetR(v), TIFFGetG(v), TIFFGetB(v));
        }
    }
    return true;
}

}  // namespace glowmere
