// CDisplayDib storage and its draw calls, each of which ends in one
// DrawContext::StretchCopy.
#include "runtime/graphics/display_dib.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "runtime/graphics/draw_context.h"

namespace glowmere {

CDisplayDib::CDisplayDib(CDisplayDib&& o) noexcept
    : width_(std::exchange(o.width_, 0)),
      height_(std::exchange(o.height_, 0)),
      pixels_(std::move(o.pixels_)) {
    o.pixels_.clear();
}

CDisplayDib& CDisplayDib::operator=(CDisplayDib&& o) noexcept {
    if (this != &o) {
        width_ = std::exchange(o.width_, 0);
        height_ = std::exchange(o.height_, 0);
        pixels_ = std::move(o.pixels_);
        o.pixels_.clear();
    }
    return *this;
}

bool CDisplayDib::Create(int width, int height) {
    // A bitmap made again with as many pixels keeps its memory: a large one is a
    // mapping of its own, and a new one would cost the system's faults again.
    const bool samePixels =
        width > 0 && height > 0 &&
        static_cast<size_t>(width) * static_cast<size_t>(height) == pixels_.size();
    if (!samePixels)
        Destroy();
    if (width < 0 || height < 0)
        return false;
    if (width == 0 || height == 0)
        return true;
    try {
        pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
    } catch (const std::bad_alloc&) {
        pixels_.clear();
        return false;
    } catch (const std::length_error&) {
        pixels_.clear();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void CDisplayDib::Destroy() {
    pixels_.clear();
    pixels_.shrink_to_fit();
    width_ = height_ = 0;
}

namespace {

int Saturate(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// (x, y, w, h) as a rectangle; an edge beyond the int range stops at its end,
// which only ever happens far outside anything drawn.
Rect RectFromXYWH(int x, int y, int w, int h) {
    return Rect{x, y, Saturate(int64_t{x} + w), Saturate(int64_t{y} + h)};
}

}  // namespace

bool CDisplayDib::DrawEx(DrawContext& dc, const Rect* dst, const Rect* src) const {
    if (IsEmpty())
        return false;
    const Rect whole{0, 0, width_, height_};
    const Rect s = src ? *src : whole;
    const Rect d = dst ? *dst : s;
    // Sizes are taken in 64 bits: a rectangle spanning more than the int range
    // has no size the copy could use and draws nothing.
    const int64_t dw = int64_t{d.right} - d.left, dh = int64_t{d.bottom} - d.top;
    const int64_t sw = int64_t{s.right} - s.left, sh = int64_t{s.bottom} - s.top;
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    if (dw > kMax || dh > kMax || sw > kMax || sh > kMax)
        return false;
    return dc.StretchCopy(d.left, d.top, static_cast<int>(dw), static_cast<int>(dh), *this, s.left,
                          s.top, static_cast<int>(sw), static_cast<int>(sh));
}

bool CDisplayDib::Draw(DrawContext& dc, int x, int y) const {
    const Rect d = RectFromXYWH(x, y, width_, height_);
    return DrawEx(dc, &d, nullptr);
}

bool CDisplayDib::StretchDraw(DrawContext& dc, int x, int y, int width, int height) const {
    const Rect d = RectFromXYWH(x, y, width, height);
    return DrawEx(dc, &d, nullptr);
}

bool CDisplayDib::StretchDrawByFactor(DrawContext& dc, int x, int y, double factor) const {
    const Rect d = RectFromXYWH(x, y, ClampToInt(width_ * factor), ClampToInt(height_ * factor));
    return DrawEx(dc, &d, nullptr);
}

bool CDisplayDib::DrawPart(DrawContext& dc, Point dst, const Rect& src) const {
    const int64_t w = std::abs(int64_t{src.right} - src.left);
    const int64_t h = std::abs(int64_t{src.bottom} - src.top);
    if (w > std::numeric_limits<int>::max() || h > std::numeric_limits<int>::max())
        return false;
    const Rect s = RectFromXYWH(std::min(src.left, src.right), std::min(src.top, src.bottom),
                                static_cast<int>(w), static_cast<int>(h));
    const Rect d = RectFromXYWH(dst.x, dst.y, static_cast<int>(w), static_cast<int>(h));
    return DrawEx(dc, &d, &s);
}

}  // namespace glowmere
