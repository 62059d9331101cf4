// The body that every picture reader's fuzz target shares: decode the input with one
// reader, bounded so that each run stays short, and check that a failure leaves no
// pixels and a success a whole picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>

#include "platform/imaging/byte_source.h"
#include "platform/imaging/picture_decoder.h"

namespace glowmere {

using PictureReaderFn = bool (*)(ByteSource& src, const DecodeOptions& options,
                                 DecodedPicture& out);

inline int FuzzPictureReader(PictureReaderFn decode, const uint8_t* data, size_t size) {
    MemoryByteSource src(std::span<const uint8_t>(data, size));
    DecodeOptions options;
    options.maxPixels = 1 << 22;  // keeps each run short; the limit itself is tested elsewhere
    DecodedPicture out;
    bool ok = false;
    try {
        ok = decode(src, options, out);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (ok == out.bitmap.IsEmpty())
        std::abort();
    if (ok && (out.bitmap.GetWidth() != out.originalWidth ||
               out.bitmap.GetHeight() != out.originalHeight)) {
        std::abort();
    }
    return 0;
}

}  // namespace glowmere
