// A photo-like picture for the picture benchmarks: smooth light with fine grain, so
// that its JPEG has a realistic size (about 1 byte per pixel at quality 90).
#pragma once

#include <algorithm>
#include <cstdint>

#include "runtime/graphics/display_dib.h"

namespace glowmere::bench {

inline CDisplayDib MakePhoto(int w, int h) {
    CDisplayDib dib;
    dib.Create(w, h);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        uint32_t* row = dib.GetLine(y);
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>((seed >> 24) & 31) - 16;
            const int r = std::clamp(x * 255 / w + grain, 0, 255);
            const int g = std::clamp(y * 255 / h + grain, 0, 255);
            const int b = std::clamp(((x / 97 + y / 61) % 7) * 36 + grain, 0, 255);
            row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    return dib;
}

}  // namespace glowmere::bench
