// Fuzzes the GIF block walker of the animated picture control: block kinds and
// lengths anywhere in the data, the walk over graphic blocks, and the one-frame
// GIFs cut out of it, each decoded as the control would (palette indices).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/imaging/picture_decoder.h"
#include "runtime/pictures/gif_walker.h"

using namespace glowmere;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    for (size_t pos = 0; pos < size && pos < 64; ++pos) {
        const int kind = GifBlockKindAt(bytes, pos);
        size_t length = 0;
        if (GifBlockLength(bytes, pos, kind, length) && (length == 0 || length > size - pos)) {
            std::abort();  // a block that does not fit must never be measured
        }
    }

    GifHeader header;
    if (!ReadGifHeader(bytes, header))
        return 0;
    CountGifGraphicBlocks(bytes);
    DecodeOptions options;
    options.gifFrameOnly = true;
    options.gifIndices = true;
    options.maxPixels = 1 << 20;  // keeps each run short; the limit itself is tested elsewhere
    size_t pos = header.Size();
    GifFrameInfo info;
    for (int frames = 0; frames < 32; ++frames) {
        const size_t start = pos;
        if (!WalkGraphicBlock(bytes, pos, &info))
            break;
        if (pos <= start || pos > size)
            std::abort();
        const std::vector<uint8_t> one = MakeOneFrameGif(bytes, header, start, pos);
        if (one.size() != 14 + header.GlobalColorTableSize + (pos - start))
            std::abort();
        DecodedPicture picture;
        if (DecodePicture(one, options, picture) &&
            (picture.indices.size() != static_cast<size_t>(picture.originalWidth) *
                                           static_cast<size_t>(picture.originalHeight) ||
             picture.palette.size() != 256 || !picture.bitmap.IsEmpty())) {
            std::abort();  // the control composes from exactly this shape
        }
    }
    return 0;
}
