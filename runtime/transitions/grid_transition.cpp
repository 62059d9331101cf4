/*
 * Prepare lays a grid over the W x H area, and ApplyProgress turns progress into a count of cells,
 * places each by WalkCell and unites their rectangles into Region. Prepare must run first: until
 * it does, CellCount is 0, every count clamps to 0 and Region stays empty.
 */
#include "runtime/transitions/grid_transition.h"

#include <algorithm>
#include <vector>

#include "runtime/transitions/region_union.h"

namespace glowmere {

void CGridTransition::Prepare() {
    const int w = W();
    const int h = H();
    // Below 20 pixels a twentieth is 0: cells of one pixel keep the counts finite.
    CellHeight = std::max(1, h / 20);
    CellWidth = std::max(1, w / 20);
    Rows = h / CellHeight;
    Columns = w / CellWidth;
    if (Columns * CellWidth < w)
        ++Columns;
    if (Rows * CellHeight < h)
        ++Rows;
    CellCount = Columns * Rows;
}

Point CGridTransition::WalkCell(int n) const {
    switch (Index()) {
        case 15: {  // down column 0, up column 1, ...
            const int column = n / Rows;
            const int along = n % Rows;
            // With Rows 20, n = 25 is column 1, 5 cells along; the column is odd, so the walk runs
            // up and the row is 14.
            return Point{column, column % 2 == 0 ? along : Rows - 1 - along};
        }
        case 16: {  // right along row 0, left along row 1, ...
            const int row = n / Columns;
            const int along = n % Columns;
            return Point{row % 2 == 0 ? along : Columns - 1 - along, row};
        }
        default:  // 62: down every column
            return Point{n / Rows, n % Rows};
    }
}

void CGridTransition::ApplyProgress(double p) {
    Progress = p;
    // The clamp keeps every n passed to WalkCell inside the walk; cells of the extra column or row
    // can reach past W or H.
    const int n = std::clamp(ClampToInt(p), 0, CellCount);
    std::vector<glowmere::Rect> cells;
    cells.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Point c = WalkCell(i);
        cells.push_back(
            glowmere::Rect::FromXYWH(CellWidth * c.x, CellHeight * c.y, CellWidth, CellHeight));
    }
    Region = UnionOfRects(cells);
}

}  // namespace glowmere
