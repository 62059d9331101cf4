// The free helpers used wherever a show frame is composed: colour depth, fit
// factor, solid fill and the two-colour gradient; and the bitmap filters
// (mirror, flip, bilinear resize).
#pragma once

#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/geometry.h"

namespace glowmere {

// Colour depth of the screen in bits per pixel. The platform layer tells the show
// code once at start-up (SetScreenColorDepth); 32 until then.
int GetScreenColorDepth();
void SetScreenColorDepth(int bits);

// The smaller of target width / source width and target height / source height;
// the height ratio when both are equal. A zero-sized source or target gives 1.0
// (leave the picture unscaled).
double FitScale(int srcLeft, int srcTop, int srcRight, int srcBottom, int dstLeft, int dstTop,
                int dstRight, int dstBottom);
inline double FitScale(const Rect& src, const Rect& dst) {
    return FitScale(src.left, src.top, src.right, src.bottom, dst.left, dst.top, dst.right,
                    dst.bottom);
}

// Sets every pixel of rows 0..height-1 and columns 0..width-1 to `color` (limited to
// the bitmap's own size).
void FillDib(CDisplayDib& dib, int width, int height, COLORREF color);

// Two-colour linear gradient over (left, top, right, bottom) of the context,
// honouring its clip: the first colour at the corner opposite the direction of the
// angle (degrees, counter-clockwise from the right, y up), the second at the corner
// the angle points to. Gradient coordinates are measured from (left, top); an
// empty rectangle paints nothing. Negative angles are the same direction as
// their positive turn; an angle that is not finite counts as 0.
void MakeGradient(DrawContext& dc, int left, int top, int right, int bottom, COLORREF first,
                  COLORREF second, double angleDegrees);

// Bitmap filters.
void MirrorDib(CDisplayDib& dib);  // left to right
void FlipDib(CDisplayDib& dib);    // upside down
// Bilinear resample of `src` to width x height into `dst` (dst may not be src).
// Reductions widen the filter by the reduction factor, so big ones average every
// source pixel instead of skipping most. Returns false, with `dst` left empty (or
// untouched when it is `src`), for an empty source, a size of 0 or less, or when
// the memory cannot be had.
bool ResizeBilinear(const CDisplayDib& src, int width, int height, CDisplayDib& dst);

// Makes `to` a copy of `from`. A bitmap of the same size is copied in place; any
// other needs new memory, and when that cannot be had `to` is left exactly as it
// was and the answer is false. Never throws.
bool CopyDib(CDisplayDib& to, const CDisplayDib& from);

}  // namespace glowmere
