/*
 * Picks a picture's decoder from its leading bytes and runs it. Each entry point reads up to 32
 * bytes at offset 0 and tries the signature tests in table order, and the first match chooses the
 * format and decoder. DecodePicture resets out, records the format and runs the decoder, turning
 * std::bad_alloc into an error. On any failure it also clears bitmap, mask, indices and palette
 * and makes sure error has text. The span overload wraps the bytes in a MemoryByteSource and takes
 * the same path.
 */
#include "platform/imaging/picture_decoder.h"

#include <array>
#include <new>

#include "platform/imaging/bmp_decoder.h"
#include "platform/imaging/gif_decoder.h"
#include "platform/imaging/jpeg_decoder.h"
#include "platform/imaging/pcx_decoder.h"
#include "platform/imaging/png_decoder.h"
#include "platform/imaging/pnm_decoder.h"
#include "platform/imaging/psd_decoder.h"
#include "platform/imaging/tga_decoder.h"
#include "platform/imaging/tiff_decoder.h"

namespace glowmere {
namespace {

// One row per format: its signature test and its decoder. The first match wins,
// so TGA, recognised only by a plausible header, comes last.
struct PictureCodec {
    PictureFormat format;
    bool (*matches)(std::span<const uint8_t> head);
    bool (*decode)(ByteSource& src, const DecodeOptions& options, DecodedPicture& out);
};

// Order matters: the first test that accepts the head wins.
constexpr std::array kCodecs = {
    PictureCodec{PictureFormat::Jpeg, IsJpegSignature, DecodeJpeg},
    PictureCodec{PictureFormat::Gif, IsGifSignature, DecodeGif},
    PictureCodec{PictureFormat::Png, IsPngSignature, DecodePng},
    PictureCodec{PictureFormat::Tiff, IsTiffSignature, DecodeTiff},
    PictureCodec{PictureFormat::Bmp, IsBmpSignature, DecodeBmp},
    PictureCodec{PictureFormat::Psd, IsPsdSignature, DecodePsd},
    PictureCodec{PictureFormat::Pnm, IsPnmSignature, DecodePnm},
    PictureCodec{PictureFormat::Pcx, IsPcxSignature, DecodePcx},
    PictureCodec{PictureFormat::Tga, IsTgaSignature, DecodeTga},
};

// Enough bytes for every signature in the table (TGA's header is 18).
constexpr size_t kSignatureBytes = 32;

// Returns a pointer into the static table, or null when no test matches.
const PictureCodec* FindCodec(std::span<const uint8_t> head) {
    for (const PictureCodec& c : kCodecs) {
        if (c.matches(head))
            return &c;
    }
    return nullptr;
}

}  // namespace

PictureFormat DetectPictureFormat(std::span<const uint8_t> head) {
    const PictureCodec* c = FindCodec(head);
    return c ? c->format : PictureFormat::Unknown;
}

PictureFormat DetectPictureFormat(ByteSource& src) {
    std::array<uint8_t, kSignatureBytes> head{};
    // A source shorter than 32 bytes gives a shorter span, so each signature test sees only the
    // bytes that exist.
    const size_t n = src.ReadAt(0, head.data(), head.size());
    return DetectPictureFormat(std::span<const uint8_t>(head.data(), n));
}

bool DecodePicture(ByteSource& src, const DecodeOptions& options, DecodedPicture& out) {
    // Reset first so nothing from an earlier decode into the same object survives.
    out = DecodedPicture{};
    std::array<uint8_t, kSignatureBytes> head{};
    const size_t n = src.ReadAt(0, head.data(), head.size());
    const PictureCodec* codec = FindCodec(std::span<const uint8_t>(head.data(), n));
    if (!codec) {
        out.error = "unknown picture format";
        return false;
    }
    out.format = codec->format;
    bool ok = false;
    // Only std::bad_alloc is caught here.
    try {
        ok = codec->decode(src, options, out);
    } catch (const std::bad_alloc&) {
        out.error = "out of memory";
        ok = false;
    }
    if (!ok) {
        out.bitmap.Destroy();
        out.mask = {};
        out.indices = {};
        out.palette = {};
        // Some decoders fail without setting a message, so a general one is filled in.
        if (out.error.empty())
            out.error = "cannot decode picture";
    }
    return ok;
}

bool DecodePicture(std::span<const uint8_t> bytes, const DecodeOptions& options,
                   DecodedPicture& out) {
    MemoryByteSource src(bytes);
    return DecodePicture(src, options, out);
}

}  // namespace glowmere
