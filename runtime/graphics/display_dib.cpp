#include "runtime/graphics/display_dib.h"

#include <cstdlib>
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
    Destroy();
    if (width < 0 || height < 0) return false;
    if (width == 0 || height == 0) return true;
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

bool CDisplayDib::DrawEx(DrawContext& dc, const Rect* dst, const Rect* src) const {
    if (IsEmpty()) return false;
    const Rect whole{0, 0, width_, height_};
    const Rect s = src ? *src : whole;
    const Rect d = dst ? *dst : s;
    return dc.StretchCopy(d.left, d.top, d.Width(), d.Height(), *this, s.left, s.top, s.Width(),
                          s.Height());
}

bool CDisplayDib::Draw(DrawContext& dc, int x, int y) const {
    const Rect d = Rect::FromXYWH(x, y, width_, height_);
    return DrawEx(dc, &d, nullptr);
}

bool CDisplayDib::StretchDraw(DrawContext& dc, int x, int y, int width, int height) const {
    const Rect d = Rect::FromXYWH(x, y, width, height);
    return DrawEx(dc, &d, nullptr);
}

bool CDisplayDib::StretchDrawByFactor(DrawContext& dc, int x, int y, double factor) const {
    const Rect d = Rect::FromXYWH(x, y, ClampToInt(width_ * factor), ClampToInt(height_ * factor));
    return DrawEx(dc, &d, nullptr);
}

bool CDisplayDib::DrawPart(DrawContext& dc, Point dst, const Rect& src) const {
    const int w = std::abs(src.Width());
    const int h = std::abs(src.Height());
    const Rect s = Rect::FromXYWH(std::min(src.left, src.right), std::min(src.top, src.bottom), w, h);
    const Rect d = Rect::FromXYWH(dst.x, dst.y, w, h);
    return DrawEx(dc, &d, &s);
}

}  // namespace glowmere
