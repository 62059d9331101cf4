// CDissolveTransition (index 39): the target appears in 10 x 10-pixel cells in a
// random order. Region grows from step to step: each step adds only the cells
// new since the last one, and no cell is ever added twice.
#pragma once

#include <vector>

#include "runtime/transitions/region_transition.h"

namespace glowmere {

class CDissolveTransition : public CRegionTransition {
  public:
    static constexpr int kCellSize = 10;

    explicit CDissolveTransition(const glowmere::Rect& rect) : CRegionTransition(39, rect) {}

    // CellCount: one cell per unit of progress.
    double Total() const override { return CellCount; }
    // The grid, an all-hidden CellStates and an empty Region.
    void Prepare() override;
    // Shows cells until ShownCount reaches (int) p and adds them to Region.
    // The cells are chosen with the calling thread's generator, the runner's own.
    void ApplyProgress(double p) override;

    // CellStates values.
    enum : int { kHidden = 0, kShown = 1, kChosen = 2 };

    int CellWidth = kCellSize;
    int CellHeight = kCellSize;
    int Columns = 0;
    int Rows = 0;
    int CellCount = 0;
    std::vector<int> CellStates;  // one per cell, row by row; empty until the first step
    int ShownCount = 0;
    int ScanMode = 1;  // 1 right, 2 left, 3 down, 4 up; advances on every attempt

  private:
    // Draws a cell and searches from it, in the direction of ScanMode, for a
    // hidden cell, which becomes chosen. False when the search found none.
    bool ChooseCell();
};

}  // namespace glowmere
