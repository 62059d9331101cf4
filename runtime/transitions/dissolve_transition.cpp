#include "runtime/transitions/dissolve_transition.h"

#include <algorithm>

#include "runtime/base/crt_random.h"
#include "runtime/transitions/region_union.h"

namespace glowmere {

void CDissolveTransition::Prepare() {
    const int w = W();
    const int h = H();
    CellWidth = CellHeight = kCellSize;
    Rows = h / kCellSize;
    if (Rows * kCellSize < h)
        ++Rows;
    Columns = w / kCellSize;
    if (Columns * kCellSize < w)
        ++Columns;
    CellCount = Columns * Rows;
    ShownCount = 0;
    ScanMode = 1;
    CellStates.assign(static_cast<size_t>(CellCount), kHidden);
    Region.Clear();
}

bool CDissolveTransition::ChooseCell() {
    const int drawn = CrtRand() % CellCount;
    const int row = drawn / Columns;
    const int column = drawn % Columns;
    const int mode = ScanMode;
    ScanMode = ScanMode % 4 + 1;
    // The search starts at the drawn cell itself.
    const auto take = [this](int r, int c) {
        int& state = CellStates[static_cast<size_t>(r) * Columns + c];
        if (state != kHidden)
            return false;
        state = kChosen;
        return true;
    };
    switch (mode) {
        case 1:
            for (int c = column; c < Columns; ++c)
                if (take(row, c))
                    return true;
            break;
        case 2:
            for (int c = column; c >= 0; --c)
                if (take(row, c))
                    return true;
            break;
        case 3:
            for (int r = row; r < Rows; ++r)
                if (take(r, column))
                    return true;
            break;
        default:
            for (int r = row; r >= 0; --r)
                if (take(r, column))
                    return true;
            break;
    }
    return false;
}

void CDissolveTransition::ApplyProgress(double p) {
    Progress = p;
    if (CellStates.size() != static_cast<size_t>(CellCount))
        return;  // not prepared
    // Below the total a hidden cell is always left, so every search can succeed
    // and the loop ends; at the total every cell is shown.
    const int wanted = std::clamp(ClampToInt(p), 0, CellCount);
    while (ShownCount < wanted) {
        if (ChooseCell())
            ++ShownCount;
    }
    ShownCount = wanted;

    // The chosen cells, in table order; runs of them along a row become one
    // rectangle (the same pixels as the cells one by one).
    std::vector<glowmere::Rect> runs;
    for (int r = 0; r < Rows; ++r) {
        int* states = CellStates.data() + static_cast<size_t>(r) * Columns;
        for (int c = 0; c < Columns;) {
            if (states[c] != kChosen) {
                ++c;
                continue;
            }
            const int first = c;
            for (; c < Columns && states[c] == kChosen; ++c)
                states[c] = kShown;
            runs.push_back(glowmere::Rect{kCellSize * first, kCellSize * r, kCellSize * c,
                                          kCellSize * (r + 1)});
        }
    }
    if (!runs.empty())
        Region.Union(UnionOfRects(runs));
}

}  // namespace glowmere
