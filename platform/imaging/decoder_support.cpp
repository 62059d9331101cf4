/*
 * Implements the size check and bitmap creation that the picture readers run before decoding any
 * pixels.
 */
#include "platform/imaging/decoder_support.h"

#include <climits>

namespace glowmere {

bool StartPicture(DecodedPicture& out, const DecodeOptions& options, uint64_t width,
                  uint64_t height) {
    if (width == 0 || height == 0)
        return DecodeFailure(out, "picture of no size");
    // The INT_MAX checks come first, so width * height stays below 2^62 and cannot overflow before
    // it is compared with maxPixels.
    if (width > INT_MAX || height > INT_MAX || width * height > options.maxPixels)
        return DecodeFailure(out, "picture too large");
    out.originalWidth = static_cast<int>(width);
    out.originalHeight = static_cast<int>(height);
    if (!out.bitmap.Create(out.originalWidth, out.originalHeight))
        return DecodeFailure(out, "out of memory");
    return true;
}

}  // namespace glowmere
