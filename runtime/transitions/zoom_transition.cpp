#include "runtime/transitions/zoom_transition.h"

namespace glowmere {

CZoomTransition::CZoomTransition(int index, const glowmere::Rect& rect)
    : CTransitionEffect(index, rect) {
    switch (index) {
        case 32:
        case 34:
        case 36:
            growth_ = Growth::Across;
            break;
        case 33:
        case 35:
        case 37:
            growth_ = Growth::Down;
            break;
        default:
            growth_ = Growth::Both;
            break;
    }
}

double CZoomTransition::Total() const {
    switch (growth_) {
        case Growth::Across:
            return W();
        case Growth::Down:
            return H();
        case Growth::Both:
            break;
    }
    return 1.0;
}

void CZoomTransition::ApplyProgress(double p) {
    Progress = p;
    switch (growth_) {
        case Growth::Both:
            SizeX = ClampToInt(W() * p);
            SizeY = ClampToInt(H() * p);
            break;
        case Growth::Across:
            SizeX = ClampToInt(p);
            X = (W() - SizeX) / 2;
            break;
        case Growth::Down:
            SizeY = ClampToInt(p);
            Y = (H() - SizeY) / 2;
            break;
    }
}

void CZoomTransition::Draw(DrawContext& dc, const CDisplayDib& s, const CDisplayDib& t) {
    const int w = W();
    const int h = H();
    const int x0 = (w - SizeX) / 2;
    const int y0 = (h - SizeY) / 2;
    switch (Index()) {
        case 27:  // a centred window onto the target grows
            PaintUnder(dc, s, t, glowmere::Rect::FromXYWH(x0, y0, SizeX, SizeY));
            PaintSame(dc, t, x0, y0, SizeX, SizeY);
            break;
        case 38:  // the whole target, scaled, grows from the centre
            PaintUnder(dc, s, t, glowmere::Rect::FromXYWH(x0, y0, SizeX, SizeY));
            PaintFrom(dc, t, x0, y0, SizeX, SizeY);
            break;
        case 32:  // a centred vertical band of the target widens
            PaintUnder(dc, s, t, glowmere::Rect::FromXYWH(X, 0, SizeX, h));
            PaintSame(dc, t, X, 0, SizeX, h);
            break;
        case 34:  // the whole target squeezed into that band
            PaintUnder(dc, s, t, glowmere::Rect::FromXYWH(X, 0, SizeX, h));
            PaintFrom(dc, t, X, 0, SizeX, h);
            break;
        case 33:
        case 35:  // the whole target squeezed into a horizontal band
            PaintUnder(dc, s, t, glowmere::Rect::FromXYWH(0, Y, w, SizeY));
            PaintFrom(dc, t, 0, Y, w, SizeY);
            break;
        case 36: {  // the source parts at its vertical centre line
            Paint(dc, s, 0, 0, X, h, w / 2 - X, 0, X, h);
            // The right half reaches to the edge: with an odd remainder it is one
            // column wider than the left, so no column is left unpainted.
            const int right = w - (SizeX + X);
            Paint(dc, s, SizeX + X, 0, right, h, w / 2, 0, right, h);
            PaintSame(dc, t, X, 0, SizeX, h);
            break;
        }
        case 37: {  // the source parts at its horizontal centre line
            Paint(dc, s, 0, 0, w, Y, 0, h / 2 - Y, w, Y);
            const int bottom = h - (Y + SizeY);
            Paint(dc, s, 0, Y + SizeY, w, bottom, 0, h / 2, w, bottom);
            PaintSame(dc, t, 0, Y, w, SizeY);
            break;
        }
        default:
            break;
    }
}

}  // namespace glowmere
