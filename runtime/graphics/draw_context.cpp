// The stretched copy, fill and set-pixel every frame of the show is made of.
//
// Nearest-neighbour mapping: destination column dx + i (0 <= i < dw) takes source
// column sx + floor((2i + 1) * sw / (2 * dw)), i.e. the source pixel under the
// destination pixel's centre; rows likewise. Equal sizes give i -> i, an exact
// copy. The mapping is monotone, so the destination pixels whose source lies
// inside the source bitmap form one run per axis, and the copy reduces to a
// visible box cut by the clip rectangles.
#include "runtime/graphics/draw_context.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace glowmere {

namespace {

// For each destination position in [from, to) of a run starting at `dstStart`
// with length dstLen, the source index it maps to (relative to srcStart added),
// or -1 when that lies outside [0, srcLimit). Returns the sub-run [first, last)
// that maps inside.
struct AxisMap {
    std::vector<int> index;  // by position - from
    int first = 0;           // absolute destination positions
    int last = 0;
};

AxisMap MapAxis(int64_t from, int64_t to, int64_t dstStart, int64_t dstLen, int64_t srcStart,
                int64_t srcLen, int64_t srcLimit) {
    AxisMap m;
    m.first = m.last = static_cast<int>(from);
    if (to <= from)
        return m;
    m.index.resize(static_cast<size_t>(to - from));
    int64_t firstInside = -1, lastInside = -1;
    const uint64_t den = 2 * static_cast<uint64_t>(dstLen);
    for (int64_t p = from; p < to; ++p) {
        // (2i + 1) < 2^32 and srcLen < 2^31, so the product fits in 64 bits.
        const uint64_t i = static_cast<uint64_t>(p - dstStart);
        const int64_t s = srcStart + static_cast<int64_t>((2 * i + 1) * srcLen / den);
        const bool inside = s >= 0 && s < srcLimit;
        m.index[p - from] = inside ? static_cast<int>(s) : -1;
        if (inside) {
            if (firstInside < 0)
                firstInside = p;
            lastInside = p;
        }
    }
    if (firstInside >= 0) {
        m.first = static_cast<int>(firstInside);
        m.last = static_cast<int>(lastInside + 1);
    }
    return m;
}

}  // namespace

bool DrawContext::StretchCopy(int dx, int dy, int dw, int dh, const CDisplayDib& src, int sx,
                              int sy, int sw, int sh) {
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return false;
    if (src.IsEmpty() || target_->IsEmpty())
        return false;

    // Drawing a bitmap into itself must read the pixels as they were before.
    if (&src == target_) {
        const CDisplayDib copy(src);
        return StretchCopy(dx, dy, dw, dh, copy, sx, sy, sw, sh);
    }

    Rect box{std::max(dx, 0), std::max(dy, 0),
             static_cast<int>(std::min<int64_t>(int64_t{dx} + dw, target_->GetWidth())),
             static_cast<int>(std::min<int64_t>(int64_t{dy} + dh, target_->GetHeight()))};
    if (clip_)
        box = box.Intersect(clip_->Bounds());
    if (box.IsEmpty())
        return true;

    const AxisMap cols = MapAxis(box.left, box.right, dx, dw, sx, sw, src.GetWidth());
    const AxisMap rows = MapAxis(box.top, box.bottom, dy, dh, sy, sh, src.GetHeight());
    const Rect visible{cols.first, rows.first, cols.last, rows.last};
    if (visible.IsEmpty())
        return true;

    const bool sameWidth = sw == dw;
    const auto paint = [&](const Rect& r) {
        const size_t n = static_cast<size_t>(r.Width());
        const int* colIndex = cols.index.data() + (r.left - box.left);
        int prevSrcRow = -1;
        for (int y = r.top; y < r.bottom; ++y) {
            const int srcRow = rows.index[y - box.top];
            uint32_t* d = target_->GetLine(y) + r.left;
            if (srcRow == prevSrcRow) {
                // Stretched rows repeat: copy the row just painted.
                std::memcpy(d, target_->GetLine(y - 1) + r.left, n * 4);
                continue;
            }
            prevSrcRow = srcRow;
            const uint32_t* s = src.GetLine(srcRow);
            if (sameWidth) {
                std::memcpy(d, s + colIndex[0], n * 4);
            } else {
                for (size_t i = 0; i < n; ++i)
                    d[i] = s[colIndex[i]];
            }
        }
    };

    if (!clip_) {
        paint(visible);
        return true;
    }
    const std::vector<Rect>& clipRects = clip_->Rects();
    auto it = std::partition_point(clipRects.begin(), clipRects.end(),
                                   [&](const Rect& c) { return c.bottom <= visible.top; });
    for (; it != clipRects.end() && it->top < visible.bottom; ++it) {
        const Rect r = it->Intersect(visible);
        if (!r.IsEmpty())
            paint(r);
    }
    return true;
}

void DrawContext::FillRect(const Rect& r, COLORREF color) {
    const Rect area = r.Intersect(Rect{0, 0, target_->GetWidth(), target_->GetHeight()});
    if (area.IsEmpty())
        return;
    const uint32_t pixel = PixelFromColor(color);
    const auto fill = [&](const Rect& f) {
        for (int y = f.top; y < f.bottom; ++y)
            std::fill_n(target_->GetLine(y) + f.left, f.Width(), pixel);
    };
    if (!clip_) {
        fill(area);
        return;
    }
    for (const Rect& c : clip_->Rects()) {
        if (c.top >= area.bottom)
            break;
        const Rect f = c.Intersect(area);
        if (!f.IsEmpty())
            fill(f);
    }
}

void DrawContext::SetPixel(int x, int y, COLORREF color) {
    if (x < 0 || y < 0 || x >= target_->GetWidth() || y >= target_->GetHeight())
        return;
    if (clip_ && !clip_->Contains(x, y))
        return;
    target_->SetPixel(x, y, PixelFromColor(color));
}

}  // namespace glowmere
