// Rectangles, points and colour values as the show code passes them around.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace glowmere {

// A colour value with red in the lowest byte, then green, then blue (0x00BBGGRR).
using COLORREF = uint32_t;

constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr uint8_t GetRValue(COLORREF c) {
    return static_cast<uint8_t>(c & 0xFF);
}
constexpr uint8_t GetGValue(COLORREF c) {
    return static_cast<uint8_t>((c >> 8) & 0xFF);
}
constexpr uint8_t GetBValue(COLORREF c) {
    return static_cast<uint8_t>((c >> 16) & 0xFF);
}

// The 32-bit pixel of a CDisplayDib for a colour: bytes blue, green, red, 255 in
// memory, read as a little-endian word.
constexpr uint32_t PixelFromColor(COLORREF c) {
    return 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) |
           (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
constexpr COLORREF ColorFromPixel(uint32_t p) {
    return RGB(static_cast<uint8_t>((p >> 16) & 0xFF), static_cast<uint8_t>((p >> 8) & 0xFF),
               static_cast<uint8_t>(p & 0xFF));
}

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Left and top included, right and bottom excluded.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    static constexpr Rect FromXYWH(int x, int y, int w, int h) { return Rect{x, y, x + w, y + h}; }
    Rect Intersect(const Rect& o) const {
        return Rect{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                    std::min(bottom, o.bottom)};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Coordinates that effects compute from tangents and similar can be huge (near a
// quarter turn they reach millions and beyond). Anything drawn lies within a few
// screen sizes, so values are clamped to this range before they become ints.
constexpr int kCoordLimit = 1 << 24;

// Truncates toward zero like a C cast, but clamps first (NaN gives 0), so no
// out-of-range double ever reaches an int conversion.
inline int ClampToInt(double v) {
    if (std::isnan(v))
        return 0;
    if (v > kCoordLimit)
        return kCoordLimit;
    if (v < -kCoordLimit)
        return -kCoordLimit;
    return static_cast<int>(v);
}

}  // namespace glowmere
