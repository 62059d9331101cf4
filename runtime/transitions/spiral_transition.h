// CSpiralTransition (indices 17 and 18): a grid of 41 x 41 cells uncovered in an
// inward spiral from the top-left corner (17), or along the same spiral backwards,
// from the centre outwards (18).
#pragma once

#include <vector>

#include "runtime/transitions/region_transition.h"

namespace glowmere {

// The cells of a columns x rows grid, each once, as (column, row): (0, 0), down
// column 0, right along the last row, up the last column, left along row 0 to
// column 1, and so on inwards, turning at the grid's edge or at the first cell
// already visited. For 41 x 41 the last cell is (20, 20).
std::vector<Point> SpiralOrder(int columns, int rows);

class CSpiralTransition : public CRegionTransition {
  public:
    static constexpr int kSide = 41;

    // `index` is 17 or 18.
    CSpiralTransition(int index, const glowmere::Rect& rect) : CRegionTransition(index, rect) {}

    double Total() const override { return kSide * kSide; }
    // The cell sizes (W / 41, H / 41) and CellOrder.
    void Prepare() override;
    // Region = p cells (rounded to the nearest whole number, halves up): 17 the
    // first ones of CellOrder, 18 the last ones.
    void ApplyProgress(double p) override;

    int CellWidth = 0;
    int CellHeight = 0;
    int CellCount = kSide * kSide;
    std::vector<Point> CellOrder;  // empty until the first step
};

}  // namespace glowmere
