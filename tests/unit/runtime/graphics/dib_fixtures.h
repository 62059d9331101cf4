// Small bitmaps for the drawing tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/graphics/display_dib.h"

namespace glowmere::testing {

// A w x h bitmap with every pixel set to `pixel`.
inline CDisplayDib Filled(int w, int h, uint32_t pixel) {
    CDisplayDib d;
    EXPECT_TRUE(d.Create(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d.SetPixel(x, y, pixel);
    return d;
}

}  // namespace glowmere::testing
