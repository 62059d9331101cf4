// Colour depth, fit factor, solid fill, two-colour gradient and the bitmap
// filters (mirror, flip, bilinear resize).
#include "runtime/graphics/graphics_helpers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "runtime/graphics/parallel_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glowmere {

namespace {

std::atomic<int> screenColorDepth{32};

// The gradient's own value of pi; the angles below are reduced with it.
constexpr double kGradientPi = 3.14159265358979;

}  // namespace

int GetScreenColorDepth() {
    return screenColorDepth.load(std::memory_order_relaxed);
}

void SetScreenColorDepth(int bits) {
    screenColorDepth.store(bits, std::memory_order_relaxed);
}

double FitScale(int srcLeft, int srcTop, int srcRight, int srcBottom, int dstLeft, int dstTop,
                int dstRight, int dstBottom) {
    const double srcW = static_cast<double>(srcRight) - srcLeft;
    const double srcH = static_cast<double>(srcBottom) - srcTop;
    const double dstW = static_cast<double>(dstRight) - dstLeft;
    const double dstH = static_cast<double>(dstBottom) - dstTop;
    // A ratio with a zero side means nothing sensible; leave the picture as it is.
    if (srcW == 0 || srcH == 0 || dstW == 0 || dstH == 0)
        return 1.0;
    const double byWidth = dstW / srcW;
    const double byHeight = dstH / srcH;
    return byWidth < byHeight ? byWidth : byHeight;
}

void FillDib(CDisplayDib& dib, int width, int height, COLORREF color) {
    const int w = std::min(width, dib.GetWidth());
    const int h = std::min(height, dib.GetHeight());
    if (w <= 0 || h <= 0)
        return;
    const uint32_t pixel = PixelFromColor(color);
    for (int y = 0; y < h; ++y)
        std::fill_n(dib.GetLine(y), w, pixel);
}

// The colour of a pixel is first + w * (second - first) per channel, truncated,
// with w = (u cos phi + v sin phi) / T, u and v the pixel's column and row
// coordinates in the direction the angle picks. The products u cos phi and
// v sin phi are worked out once per column and per row; each pixel then does
// the same sum and division as the plain formula, so the result is identical.
void MakeGradient(DrawContext& dc, int left, int top, int right, int bottom, COLORREF first,
                  COLORREF second, double angleDegrees) {
    const int64_t w = int64_t{right} - left;
    const int64_t h = int64_t{bottom} - top;
    if (w <= 0 || h <= 0)
        return;

    // Reduce into [0, 360): negative angles mean the same direction as their
    // positive turn, and anything not finite is taken as 0.
    double degrees = std::isfinite(angleDegrees) ? std::fmod(angleDegrees, 360.0) : 0.0;
    if (degrees < 0)
        degrees += 360.0;
    if (degrees >= 360.0)
        degrees = 0.0;
    const double theta = degrees * (kGradientPi / 180.0);

    const double W = static_cast<double>(w), H = static_cast<double>(h);
    double u0, du, v0, dv, phi;
    if (theta < kGradientPi / 2) {
        u0 = 0, du = 1, v0 = H, dv = -1, phi = theta;
    } else if (theta < kGradientPi) {
        u0 = W, du = -1, v0 = H, dv = -1, phi = kGradientPi - theta;
    } else if (theta < 1.5 * kGradientPi) {
        u0 = W, du = -1, v0 = 0, dv = 1, phi = theta;
    } else {
        u0 = 0, du = 1, v0 = 0, dv = 1, phi = 2 * kGradientPi - theta;
    }
    // With pi cut short, cos and sin of the axis directions come out as about
    // 1e-15 instead of 0, which leaves the far edge of a 90 degree gradient a
    // shade short of the second colour. Such residues are zero.
    const auto snap = [](double v) { return std::abs(v) < 1e-12 ? 0.0 : v; };
    const double cosPhi = snap(std::cos(phi)), sinPhi = snap(std::sin(phi));
    const double total = W * cosPhi + H * sinPhi;

    // Only the part inside the target and the clip is worked out.
    CDisplayDib& target = dc.Target();
    Rect area{static_cast<int>(std::max<int64_t>(left, 0)),
              static_cast<int>(std::max<int64_t>(top, 0)),
              static_cast<int>(std::min<int64_t>(right, target.GetWidth())),
              static_cast<int>(std::min<int64_t>(bottom, target.GetHeight()))};
    if (dc.Clip())
        area = area.Intersect(dc.Clip()->Bounds());
    if (area.IsEmpty())
        return;

    std::vector<double> colTerm(area.Width()), rowTerm(area.Height());
    for (int x = area.left; x < area.right; ++x) {
        const double u = u0 + static_cast<double>(x - int64_t{left}) * du;
        colTerm[x - area.left] = u * cosPhi;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        const double v = v0 + static_cast<double>(y - int64_t{top}) * dv;
        rowTerm[y - area.top] = v * sinPhi;
    }

    const double r1 = GetRValue(first), g1 = GetGValue(first), b1 = GetBValue(first);
    const double dr = GetRValue(second) - r1;
    const double dg = GetGValue(second) - g1;
    const double db = GetBValue(second) - b1;
    const auto paintSpan = [&](int y, int x0, int x1) {
        uint32_t* out = target.GetLine(y);
        const double* ct = colTerm.data() - area.left;
        const double rt = rowTerm[y - area.top];
        int x = x0;
#if defined(__SSE2__)
        // Two pixels at a time; each lane does exactly the scalar operations.
        const __m128d vTotal = _mm_set1_pd(total), vRow = _mm_set1_pd(rt);
        const __m128d lo = _mm_setzero_pd(), hi = _mm_set1_pd(255.0);
        const __m128d vr1 = _mm_set1_pd(r1), vg1 = _mm_set1_pd(g1), vb1 = _mm_set1_pd(b1);
        const __m128d vdr = _mm_set1_pd(dr), vdg = _mm_set1_pd(dg), vdb = _mm_set1_pd(db);
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        const auto channel = [&](__m128d first, __m128d t, __m128d diff) {
            const __m128d v = _mm_add_pd(first, _mm_mul_pd(t, diff));
            return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(v, lo), hi));
        };
        for (; x + 2 <= x1; x += 2) {
            const __m128d t = _mm_div_pd(_mm_add_pd(_mm_loadu_pd(ct + x), vRow), vTotal);
            const __m128i px = _mm_or_si128(
                _mm_or_si128(alpha, _mm_slli_epi32(channel(vr1, t, vdr), 16)),
                _mm_or_si128(_mm_slli_epi32(channel(vg1, t, vdg), 8), channel(vb1, t, vdb)));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), px);
        }
#endif
        for (; x < x1; ++x) {
            const double t = (ct[x] + rt) / total;
            // The clamps only guard against rounding at the corners.
            const int r = static_cast<int>(std::clamp(r1 + t * dr, 0.0, 255.0));
            const int g = static_cast<int>(std::clamp(g1 + t * dg, 0.0, 255.0));
            const int b = static_cast<int>(std::clamp(b1 + t * db, 0.0, 255.0));
            out[x] = 0xFF000000u | (static_cast<uint32_t>(r) << 16) |
                     (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
        }
    };

    const Region* clip = dc.Clip();
    ParallelRows(area.top, area.bottom, static_cast<int64_t>(area.Width()) * area.Height(),
                 [&](int y0, int y1) {
                     const Rect band{area.left, y0, area.right, y1};
                     if (!clip) {
                         for (int y = y0; y < y1; ++y)
                             paintSpan(y, area.left, area.right);
                         return;
                     }
                     for (const Rect& c : clip->Rects()) {
                         if (c.top >= y1)
                             break;
                         const Rect r = c.Intersect(band);
                         if (r.IsEmpty())
                             continue;
                         for (int y = r.top; y < r.bottom; ++y)
                             paintSpan(y, r.left, r.right);
                     }
                 });
}

void MirrorDib(CDisplayDib& dib) {
    for (int y = 0; y < dib.GetHeight(); ++y) {
        uint32_t* row = dib.GetLine(y);
        std::reverse(row, row + dib.GetWidth());
    }
}

void FlipDib(CDisplayDib& dib) {
    for (int top = 0, bottom = dib.GetHeight() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(dib.GetLine(top), dib.GetLine(top) + dib.GetWidth(), dib.GetLine(bottom));
}

bool CopyDib(CDisplayDib& to, const CDisplayDib& from) {
    if (&to == &from)
        return true;
    if (to.GetWidth() == from.GetWidth() && to.GetHeight() == from.GetHeight()) {
        if (!from.IsEmpty())
            std::memcpy(to.GetBits(), from.GetBits(), from.GetStride() * from.GetHeight());
        return true;
    }
    try {
        CDisplayDib copy(from);
        to = std::move(copy);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

}  // namespace glowmere
