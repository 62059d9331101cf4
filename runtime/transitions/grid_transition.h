// CGridTransition (indices 15, 16 and 62): a grid of about 20 x 20 cells, uncovered
// cell by cell along a walk: column by column alternately down and up (15), row
// by row alternately right and left (16), or down every column (62).
#pragma once

#include "runtime/transitions/region_transition.h"

namespace glowmere {

class CGridTransition : public CRegionTransition {
  public:
    // `index` is 15, 16 or 62.
    CGridTransition(int index, const glowmere::Rect& rect) : CRegionTransition(index, rect) {}

    // CellCount: one cell per unit of progress.
    double Total() const override { return CellCount; }
    // The cell sizes (W / 20, H / 20) and counts; an extra column and row take
    // up what the whole cells leave over.
    void Prepare() override;
    // Region = the first (int) p cells of the walk.
    void ApplyProgress(double p) override;

    // The (column, row) of the cell at place `n` of the walk, 0 <= n < CellCount.
    Point WalkCell(int n) const;

    int CellWidth = 0;
    int CellHeight = 0;
    int Columns = 0;
    int Rows = 0;
    int CellCount = 0;

  protected:
    // The last step adds every cell, so the region already covers the area.
    bool EndsOnFullArea() const override { return false; }
};

}  // namespace glowmere
