// DrawContext: a target bitmap plus a clip region, which every drawing goes through.
// Its StretchCopy is the one scaled copy between bitmaps: every picture of the
// show reaches a buffer through it.
#pragma once

#include <optional>

#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/geometry.h"
#include "runtime/graphics/region.h"

namespace glowmere {

class DrawContext {
  public:
    explicit DrawContext(CDisplayDib& target) : target_(&target) {}

    CDisplayDib& Target() const { return *target_; }
    int Width() const { return target_->GetWidth(); }
    int Height() const { return target_->GetHeight(); }

    // Clip region (replaces any earlier one, as RGN_COPY); drawing is limited to
    // it and to the target's bounds.
    void SetClip(const Region& clip) { clip_ = clip; }
    void ClearClip() { clip_.reset(); }
    bool HasClip() const { return clip_.has_value(); }
    const Region* Clip() const { return clip_ ? &*clip_ : nullptr; }

    // Copies the source rectangle (sx, sy, sw, sh) of `src` into the destination
    // rectangle (dx, dy, dw, dh), nearest-neighbour stretching or squeezing when
    // the sizes differ. A destination pixel is painted when it lies inside the
    // destination rectangle, the target and the clip, and the source pixel it maps
    // to lies inside `src`; rectangles reaching outside either bitmap are thus
    // clipped, never read or written out of bounds. Non-positive sizes draw nothing.
    // Returns false when nothing could be drawn for that reason.
    // The pixel at dx + i (0 <= i < dw) takes source column
    // sx + floor((i + 0.5) * sw / dw), the one under its centre; rows likewise.
    // Equal sizes copy exactly. Drawing a bitmap into itself reads the old pixels.
    bool StretchCopy(int dx, int dy, int dw, int dh, const CDisplayDib& src, int sx, int sy, int sw,
                     int sh);
    bool StretchCopy(const Rect& dst, const CDisplayDib& src, const Rect& srcRect) {
        return StretchCopy(dst.left, dst.top, dst.Width(), dst.Height(), src, srcRect.left,
                           srcRect.top, srcRect.Width(), srcRect.Height());
    }

    // Fills a rectangle (clipped) with a colour value.
    void FillRect(const Rect& r, COLORREF color);
    // Sets one pixel when it lies inside the target and the clip.
    void SetPixel(int x, int y, COLORREF color);

  private:
    CDisplayDib* target_;
    std::optional<Region> clip_;
};

}  // namespace glowmere
