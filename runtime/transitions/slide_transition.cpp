#include "runtime/transitions/slide_transition.h"

namespace glowmere {

CSlideTransition::CSlideTransition(int index, const glowmere::Rect& rect)
    : CTransitionEffect(index, rect) {
    // 1, 5, 9 from the right; 2, 6, 10 from the left; 3, 7, 11 from the bottom;
    // 4, 8, 12 from the top.
    static constexpr Front kFronts[4] = {Front::FromRight, Front::FromLeft, Front::FromBottom,
                                         Front::FromTop};
    front_ = kFronts[((index - 1) % 4 + 4) % 4];
}

double CSlideTransition::Total() const {
    return (front_ == Front::FromRight || front_ == Front::FromLeft) ? W() : H();
}

void CSlideTransition::ApplyProgress(double p) {
    Progress = p;
    const int d = ClampToInt(p);
    switch (front_) {
        case Front::FromRight:
            X = W() - d;
            break;
        case Front::FromLeft:
            X = d;
            break;
        case Front::FromBottom:
            Y = H() - d;
            break;
        case Front::FromTop:
            Y = d;
            break;
    }
}

void CSlideTransition::Draw(DrawContext& dc, const CDisplayDib& s, const CDisplayDib& t) {
    const int w = W();
    const int h = H();
    switch (Index()) {
        case 1:  // wipe from the right: the target uncovered in place
            PaintSame(dc, s, 0, 0, X, h);
            PaintSame(dc, t, X, 0, w - X, h);
            break;
        case 2:  // the target slides in from the left
            PaintSame(dc, s, X, 0, w - X, h);
            Paint(dc, t, 0, 0, X, h, w - X, 0, X, h);
            break;
        case 3:  // the target slides up from the bottom
            PaintSame(dc, s, 0, 0, w, Y);
            Paint(dc, t, 0, Y, w, h - Y, 0, 0, w, h - Y);
            break;
        case 4:  // the target slides down from the top
            PaintSame(dc, s, 0, Y, w, h - Y);
            Paint(dc, t, 0, 0, w, Y, 0, h - Y, w, Y);
            break;
        case 5:    // the whole target, squeezed, grows from the right edge
        case 6:    // ... from the left edge
        case 7:    // ... from the bottom edge
        case 8: {  // ... from the top edge
            const glowmere::Rect r = Index() == 5   ? glowmere::Rect::FromXYWH(X, 0, w - X, h)
                                     : Index() == 6 ? glowmere::Rect::FromXYWH(0, 0, X, h)
                                     : Index() == 7 ? glowmere::Rect::FromXYWH(0, Y, w, h - Y)
                                                    : glowmere::Rect::FromXYWH(0, 0, w, Y);
            PaintUnder(dc, s, t, r);  // the source in full, as far as it shows
            PaintFrom(dc, t, r.left, r.top, r.Width(), r.Height());
            break;
        }
        case 9:  // push to the left
            Paint(dc, s, 0, 0, X, h, w - X, 0, X, h);
            Paint(dc, t, X, 0, w - X, h, 0, 0, w - X, h);
            break;
        case 10:  // push to the right; meant halftoned, but the draw context has
                  // no halftoning, so it paints like the other pushes
            Paint(dc, s, X, 0, w - X, h, 0, 0, w - X, h);
            Paint(dc, t, 0, 0, X, h, w - X, 0, X, h);
            break;
        case 11:  // push upwards
            Paint(dc, s, 0, 0, w, Y, 0, h - Y, w, Y);
            Paint(dc, t, 0, Y, w, h - Y, 0, 0, w, h - Y);
            break;
        case 12:  // push downwards
            Paint(dc, s, 0, Y, w, h - Y, 0, 0, w, h - Y);
            Paint(dc, t, 0, 0, w, Y, 0, h - Y, w, Y);
            break;
        default:
            break;
    }
}

}  // namespace glowmere
