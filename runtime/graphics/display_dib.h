// CDisplayDib: the one bitmap class of the show. 32 bits per pixel, stored blue,
// green, red, 255, rows top-down, no padding between rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/graphics/geometry.h"
#include "runtime/graphics/pixel_allocator.h"

namespace glowmere {

class DrawContext;

class CDisplayDib {
  public:
    CDisplayDib() = default;
    CDisplayDib(const CDisplayDib&) = default;
    CDisplayDib& operator=(const CDisplayDib&) = default;
    CDisplayDib(CDisplayDib&&) noexcept;
    CDisplayDib& operator=(CDisplayDib&&) noexcept;
    ~CDisplayDib() = default;

    // Makes a width x height bitmap, every pixel black (0, 0, 0, 255). A size of
    // 0 in either direction gives an empty bitmap. Returns false (and leaves the
    // bitmap empty) for negative sizes or when the memory cannot be had.
    bool Create(int width, int height);
    void Destroy();

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetBitsPerPixel() const { return 32; }
    bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
    // Bytes per row (width * 4).
    size_t GetStride() const { return static_cast<size_t>(width_) * 4; }
    // Number of colours: 1 << bits per pixel (0x1000000 for 32 bits... as the
    // class always has 32 bits, 2^24 colours are counted, the fourth byte being
    // constant).
    uint32_t GetColorCount() const { return 0x1000000u; }

    uint8_t* GetBits() {
        return pixels_.empty() ? nullptr : reinterpret_cast<uint8_t*>(pixels_.data());
    }
    const uint8_t* GetBits() const {
        return pixels_.empty() ? nullptr : reinterpret_cast<const uint8_t*>(pixels_.data());
    }
    // Row y as 32-bit words (each word's bytes in memory: B, G, R, 255).
    uint32_t* GetLine(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const uint32_t* GetLine(int y) const {
        return pixels_.data() + static_cast<size_t>(y) * width_;
    }
    uint32_t GetPixel(int x, int y) const { return GetLine(y)[x]; }
    void SetPixel(int x, int y, uint32_t pixel) { GetLine(y)[x] = pixel; }

    // Drawing into a draw context; every call goes through DrawEx.
    // DrawEx copies `src` (whole bitmap when null) of this bitmap into `dst` (same
    // as the source rectangle when null), stretching when the sizes differ.
    // Returns true when something could be drawn (non-empty bitmap and rectangles).
    bool DrawEx(DrawContext& dc, const Rect* dst, const Rect* src) const;
    // The whole bitmap at (x, y), own size.
    bool Draw(DrawContext& dc, int x, int y) const;
    // The whole bitmap into (x, y, width, height).
    bool StretchDraw(DrawContext& dc, int x, int y, int width, int height) const;
    // The whole bitmap at (x, y), width and height each times `factor`, truncated.
    bool StretchDrawByFactor(DrawContext& dc, int x, int y, double factor) const;
    // `src` at `dst` 1:1; the size is the absolute width and height of `src`, so a
    // reversed rectangle draws the same area as its normalised form.
    bool DrawPart(DrawContext& dc, Point dst, const Rect& src) const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t, PixelAllocator<uint32_t>> pixels_;
};

}  // namespace glowmere
