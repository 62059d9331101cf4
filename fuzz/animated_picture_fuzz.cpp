// Fuzzes the animated picture control as the show uses it: a GIF loaded from
// memory, then every frame composed from its palette indices onto a bitmap.
#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/pictures/animated_picture.h"
#include "runtime/pictures/gif_walker.h"

using namespace glowmere;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    // Large screens are refused or allowed by the limits tested elsewhere; here they
    // would only make each run slow.
    GifHeader header;
    if (ReadGifHeader(bytes, header) &&
        static_cast<uint64_t>(header.Width) * static_cast<uint64_t>(header.Height) > (1u << 16)) {
        return 0;
    }
    CAnimatedPicture control;
    if (!control.LoadFromMemory(bytes))
        return 0;
    CDisplayDib target;
    if (!target.Create(64, 48))
        return 0;
    DrawContext dc(target);
    const Rect paint{3, 2, 61, 40};
    control.SetPaintRect(&paint);
    const int frames = static_cast<int>(control.GetFrames().size());
    for (int i = -1; i <= frames && i < 64; ++i)
        control.DrawFrameAt(dc, nullptr, i);
    control.PaintFrame(dc);
    return 0;
}
