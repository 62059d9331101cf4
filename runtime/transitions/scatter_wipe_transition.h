// CScatterWipeTransition (indices 23 to 26): a wipe from the left (23), the top
// (24), the right (25) or the bottom (26) with small cells scattered at random in
// the six columns (rows) of cells at the front, drawn anew on every step.
#pragma once

#include "runtime/transitions/region_transition.h"

namespace glowmere {

class CScatterWipeTransition : public CRegionTransition {
  public:
    // Columns (rows) of scattered cells at the front.
    static constexpr int kScatterDepth = 6;

    // `index` is 23, 24, 25 or 26.
    CScatterWipeTransition(int index, const glowmere::Rect& rect)
        : CRegionTransition(index, rect) {}

    // W for the wipes across, H for those down and up.
    double Total() const override { return Across() ? W() : H(); }
    // The cell size and the grid's columns and rows.
    void Prepare() override;
    // The solid part behind the front and the scattered cells, whose rows (or
    // columns) come from the calling thread's generator, the runner's own.
    void ApplyProgress(double p) override;

    int CellWidth = 0;
    int CellHeight = 0;
    int Columns = 0;
    int Rows = 0;

  private:
    bool Across() const { return Index() == 23 || Index() == 25; }
};

}  // namespace glowmere
