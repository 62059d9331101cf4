#include "runtime/transitions/fold_wipe_transition.h"

#include <algorithm>
#include <cstring>

#include "runtime/graphics/graphics_helpers.h"

namespace glowmere {
namespace {

// Cuts one axis of a 1:1 copy of `len` pixels from source start `s` to
// destination start `d`, so that the destination stays in [dLo, dHi) and the
// source in [sLo, sHi). Returns the kept length (<= 0: nothing).
int CutAxis(int& d, int& s, int len, int dLo, int dHi, int sLo, int sHi) {
    const int lo = std::max({0, dLo - d, sLo - s});
    const int hi = std::min({len, dHi - d, sHi - s});
    d += lo;
    s += lo;
    return hi - lo;
}

}  // namespace

CFoldWipeTransition::CFoldWipeTransition(int index, const glowmere::Rect& rect,
                                         const CDisplayDib* target)
    : CTransitionEffect(index, rect), Target(target) {}

double CFoldWipeTransition::Total() const {
    return Horizontal() ? W() : H();
}

void CFoldWipeTransition::Prepare() {
    Band.Destroy();
    if (!Target || Target->IsEmpty())
        return;
    // Without memory for the band the wipe still runs, only without its band.
    if (!Band.Create(Target->GetWidth(), Target->GetHeight()))
        return;
    std::memcpy(Band.GetBits(), Target->GetBits(), Band.GetStride() * Band.GetHeight());
    if (Horizontal()) {
        MirrorDib(Band);
    } else {
        FlipDib(Band);
    }
}

void CFoldWipeTransition::ApplyProgress(double p) {
    Progress = p;
    const int d = ClampToInt(p);
    switch (Index()) {
        case 29:
            X = d;
            break;
        case 28:
            X = W() - d;
            break;
        case 31:
            Y = d;
            break;
        case 30:
            Y = H() - d;
            break;
        default:
            break;
    }
}

bool CFoldWipeTransition::BandRects(glowmere::Rect& dst, glowmere::Rect& src) const {
    const int w = W();
    const int h = H();
    const int b = kBandSize;
    int dx = 0, dy = 0, sx = 0, sy = 0, bw = w, bh = h;
    switch (Index()) {
        case 29:  // the target's next columns, mirrored, right of the front
            dx = X, sx = w - X - b, bw = b;
            break;
        case 28:  // its columns X - 40 to X - 21, mirrored, left of the front
            dx = X - b, sx = w - X + b, bw = b;
            break;
        case 31:  // the next rows, upside down, below the front
            dy = Y, sy = h - Y - b, bh = b;
            break;
        case 30:  // rows Y - 40 to Y - 21, upside down, above the front
            dy = Y - b, sy = h - Y + b, bh = b;
            break;
        default:
            return false;
    }
    bw = CutAxis(dx, sx, bw, 0, w, 0, Band.GetWidth());
    bh = CutAxis(dy, sy, bh, 0, h, 0, Band.GetHeight());
    if (bw <= 0 || bh <= 0)
        return false;
    dst = glowmere::Rect::FromXYWH(dx, dy, bw, bh);
    src = glowmere::Rect::FromXYWH(sx, sy, bw, bh);
    return true;
}

void CFoldWipeTransition::Draw(DrawContext& dc, const CDisplayDib& s, const CDisplayDib& t) {
    const int w = W();
    const int h = H();
    switch (Index()) {
        case 29:
            PaintSame(dc, s, X, 0, w - X, h);
            PaintSame(dc, t, 0, 0, X, h);
            break;
        case 28:
            PaintSame(dc, t, X, 0, w - X, h);
            PaintSame(dc, s, 0, 0, X, h);
            break;
        case 31:
            PaintSame(dc, s, 0, Y, w, h - Y);
            PaintSame(dc, t, 0, 0, w, Y);
            break;
        case 30:
            PaintSame(dc, t, 0, Y, w, h - Y);
            PaintSame(dc, s, 0, 0, w, Y);
            break;
        default:
            return;
    }
    // Near the far edge the band's source runs off Band: only what is left of it
    // is painted, so the band narrows and vanishes.
    glowmere::Rect dst, src;
    if (BandRects(dst, src))
        dc.StretchCopy(dst, Band, src);
}

}  // namespace glowmere
