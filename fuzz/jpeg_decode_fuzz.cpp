// Fuzzes the JPEG reader, from memory and through the chunked file-style source,
// at full size and with DCT scaling.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/imaging/byte_source.h"
#include "platform/imaging/picture_decoder.h"

using namespace glowmere;

namespace {

// A source that is not one block of memory, so the decoder reads it piecewise as
// it reads an archive member.
class PiecewiseSource : public ByteSource {
  public:
    explicit PiecewiseSource(std::span<const uint8_t> bytes) : memory_(bytes) {}
    uint64_t Size() const override { return memory_.Size(); }
    size_t ReadAt(uint64_t pos, uint8_t* buf, size_t n) override {
        return memory_.ReadAt(pos, buf, n);
    }

  private:
    MemoryByteSource memory_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    DecodeOptions options;
    options.maxPixels = 1 << 22;  // keeps each run short; the limit itself is tested elsewhere
    options.maxJpegScans = 100;
    DecodedPicture picture;
    if (DecodePicture(bytes, options, picture) == picture.bitmap.IsEmpty())
        std::abort();

    options.targetSize = [](int w, int h) { return PictureSize{w / 3, h / 5}; };
    PiecewiseSource piecewise(bytes);
    if (DecodePicture(piecewise, options, picture)) {
        if (picture.bitmap.GetWidth() > picture.originalWidth ||
            picture.bitmap.GetHeight() > picture.originalHeight) {
            std::abort();
        }
    }
    return 0;
}
