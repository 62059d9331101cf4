#include "runtime/transitions/spiral_transition.h"

#include <algorithm>

#include "runtime/transitions/region_union.h"

namespace glowmere {

std::vector<Point> SpiralOrder(int columns, int rows) {
    std::vector<Point> order;
    if (columns <= 0 || rows <= 0)
        return order;
    const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    order.reserve(count);
    std::vector<bool> visited(count, false);
    // Down, right, up, left: anticlockwise on the screen.
    static constexpr Point kMoves[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const auto free = [&](int c, int r) {
        return c >= 0 && c < columns && r >= 0 && r < rows &&
               !visited[static_cast<size_t>(r) * columns + c];
    };
    int c = 0, r = 0, move = 0;
    for (;;) {
        order.push_back(Point{c, r});
        visited[static_cast<size_t>(r) * columns + c] = true;
        if (order.size() == count)
            break;
        if (!free(c + kMoves[move].x, r + kMoves[move].y))
            move = (move + 1) % 4;
        c += kMoves[move].x;
        r += kMoves[move].y;
    }
    return order;
}

void CSpiralTransition::Prepare() {
    CellHeight = H() / kSide;
    CellWidth = W() / kSide;
    CellCount = kSide * kSide;
    CellOrder = SpiralOrder(kSide, kSide);
}

void CSpiralTransition::ApplyProgress(double p) {
    Progress = p;
    const int w = W();
    const int h = H();
    const int count = static_cast<int>(CellOrder.size());
    // n = ceil(k / 2) with k = (int) (2p): p rounded, halves up.
    const int n = std::clamp((ClampToInt(2.0 * p) + 1) / 2, 0, count);
    std::vector<glowmere::Rect> cells;
    cells.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (Index() == 17) {
            // Inwards; the last column and row reach to the far edges.
            const Point c = CellOrder[i];
            const int right = c.x == kSide - 1 ? w : CellWidth * (c.x + 1);
            const int bottom = c.y == kSide - 1 ? h : CellHeight * (c.y + 1);
            cells.push_back(glowmere::Rect{CellWidth * c.x, CellHeight * c.y, right, bottom});
        } else {
            // Outwards from the centre, without that widening: the strips beyond
            // the last whole cells keep the source until the last step.
            const Point c = CellOrder[count - 1 - i];
            cells.push_back(
                glowmere::Rect::FromXYWH(CellWidth * c.x, CellHeight * c.y, CellWidth, CellHeight));
        }
    }
    Region = UnionOfRects(cells);
}

}  // namespace glowmere
