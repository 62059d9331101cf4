// What the picture readers share: refusing with a reason, checking a picture's size
// against the limits before any memory is taken, and packing pixels the way
// CDisplayDib stores them (B, G, R, 255 in memory).
#pragma once

#include <cstdint>

#include "platform/imaging/picture_decoder.h"

namespace glowmere {

inline bool DecodeFailure(DecodedPicture& out, const char* why) {
    out.error = why;
    return false;
}

// Records the picture's own size and makes its bitmap, every pixel black. False,
// with the reason in out.error, for a picture of no size, one above
// options.maxPixels, or one whose memory cannot be had.
bool StartPicture(DecodedPicture& out, const DecodeOptions& options, uint64_t width,
                  uint64_t height);

// A reader's last word: a failed decode leaves no pixels behind.
inline bool EndDecode(DecodedPicture& out, bool ok) {
    if (!ok)
        out.bitmap.Destroy();
    return ok;
}

constexpr uint32_t RgbPixel(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// A pixel with straight alpha laid over black, as the show's default background.
constexpr uint32_t RgbaOverBlack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return RgbPixel((r * a + 127) / 255, (g * a + 127) / 255, (b * a + 127) / 255);
}

}  // namespace glowmere
