// Fuzzes the GIF reader: the first image on its logical screen and on its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/imaging/picture_decoder.h"

using namespace glowmere;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    for (bool frameOnly : {false, true}) {
        DecodeOptions options;
        options.maxPixels = 1 << 22;  // keeps each run short; the limit itself is tested elsewhere
        options.gifFrameOnly = frameOnly;
        DecodedPicture picture;
        const bool ok = DecodePicture(bytes, options, picture);
        if (ok == picture.bitmap.IsEmpty())
            std::abort();
        if (!picture.mask.empty() &&
            picture.mask.size() !=
                static_cast<size_t>(picture.bitmap.GetWidth()) * picture.bitmap.GetHeight()) {
            std::abort();
        }
    }
    return 0;
}
