#include "runtime/transitions/ragged_wipe_transition.h"

namespace glowmere {

CRaggedWipeTransition::CRaggedWipeTransition(int index, const glowmere::Rect& rect,
                                             CrtRandom& uiRandom)
    : CTransitionEffect(index, rect), random_(&uiRandom) {}

double CRaggedWipeTransition::Total() const {
    return Horizontal() ? W() : H();
}

void CRaggedWipeTransition::Prepare() {
    // One strip per 4 pixels along the front, the last one partly outside.
    StripCount = (Horizontal() ? H() : W()) / kStripSize + 1;
}

void CRaggedWipeTransition::ApplyProgress(double p) {
    Progress = p;
    const int d = ClampToInt(p);
    switch (Index()) {
        case 13:
            X = d;
            break;
        case 60:
            X = W() - d;
            break;
        case 14:
            Y = d;
            break;
        case 61:
            Y = H() - d;
            break;
        default:
            break;
    }
}

void CRaggedWipeTransition::Draw(DrawContext& dc, const CDisplayDib& s, const CDisplayDib& t) {
    const int w = W();
    const int h = H();
    const int k = kStripSize;
    // A strip reaches 0, 4, 8 or 12 pixels past the front.
    auto reach = [this] { return (random_->Next() % 4) * kStripSize; };
    switch (Index()) {
        case 13:  // wipe from the left; target strips run ahead into the source
            PaintSame(dc, s, X, 0, w - X, h);
            PaintSame(dc, t, 0, 0, X, h);
            for (int i = 0; i < StripCount; ++i)
                PaintSame(dc, t, X, k * i, reach(), k);
            break;
        case 60:  // wipe from the right; source strips reach into the uncovered target
            PaintSame(dc, t, X, 0, w - X, h);
            PaintSame(dc, s, 0, 0, X, h);
            // The final frame has none, so the wipe ends on the clean target; nor
            // has a frame whose front already reached the far edge (the first
            // frame of a zero-length transition, which must show the target).
            if (Running && X > 0) {
                for (int i = 0; i < StripCount; ++i)
                    PaintSame(dc, s, X, k * i, reach(), k);
            }
            break;
        case 14:  // wipe from the top; target strips run ahead downwards
            PaintSame(dc, s, 0, Y, w, h - Y);
            PaintSame(dc, t, 0, 0, w, Y);
            for (int i = 0; i < StripCount; ++i)
                PaintSame(dc, t, k * i, Y, k, reach());
            break;
        case 61:  // wipe from the bottom; source strips reach down into the target
            PaintSame(dc, t, 0, Y, w, h - Y);
            PaintSame(dc, s, 0, 0, w, Y);
            if (Running && Y > 0) {
                for (int i = 0; i < StripCount; ++i)
                    PaintSame(dc, s, k * i, Y, k, reach());
            }
            break;
        default:
            break;
    }
}

}  // namespace glowmere
