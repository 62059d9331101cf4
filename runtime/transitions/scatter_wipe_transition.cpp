#include "runtime/transitions/scatter_wipe_transition.h"

#include <algorithm>
#include <vector>

#include "runtime/base/crt_random.h"
#include "runtime/transitions/region_union.h"

namespace glowmere {

void CScatterWipeTransition::Prepare() {
    const int w = W();
    const int h = H();
    // Cells of half a tenth of the longer side, in proportion; at least one pixel,
    // so the counts below never divide by zero on tiny areas.
    const int c = std::max(1, std::max(w, h) / 10);
    CellHeight = std::max(1, (h / c) / 2);
    CellWidth = std::max(1, (w / c) / 2);
    Rows = h / CellHeight;
    if (Rows * CellHeight < h)
        ++Rows;
    Columns = w / CellWidth;
    if (Columns * CellWidth < w)
        ++Columns;
}

void CScatterWipeTransition::ApplyProgress(double p) {
    Progress = p;
    const int w = W();
    const int h = H();
    const bool across = Across();
    // 25 and 26 come from the right and the bottom: their front moves back from
    // the far edge and their cells lie behind it, the first column (row) inside
    // the solid part.
    const bool fromFar = Index() == 25 || Index() == 26;
    const int length = across ? w : h;
    const int d = ClampToInt(p);
    const int front = fromFar ? std::max(0, length - d) : d;
    const int cellAlong = across ? CellWidth : CellHeight;
    const int cellCross = across ? CellHeight : CellWidth;
    const int crossCount = across ? Rows : Columns;
    // Half the cells of a column (row) in each; with fewer than two cells across
    // the count is 0 and no number is drawn.
    const int perLine = (crossCount * 2) / 4;

    std::vector<glowmere::Rect> rects;
    rects.reserve(1 + static_cast<size_t>(kScatterDepth) * static_cast<size_t>(perLine));
    const int solidFrom = fromFar ? front : 0;
    const int solidTo = fromFar ? length : front;
    rects.push_back(across ? glowmere::Rect{solidFrom, 0, solidTo, h}
                           : glowmere::Rect{0, solidFrom, w, solidTo});
    for (int k = 0; k < kScatterDepth; ++k) {
        const int along = fromFar ? front - cellAlong * k : front + cellAlong * k;
        for (int j = 0; j < perLine; ++j) {
            const int cross = cellCross * (CrtRand() % crossCount);
            rects.push_back(across ? glowmere::Rect::FromXYWH(along, cross, CellWidth, CellHeight)
                                   : glowmere::Rect::FromXYWH(cross, along, CellWidth, CellHeight));
        }
    }
    Region = UnionOfRects(rects);
}

}  // namespace glowmere
