// Unions of many small regions, as the region effects build them on every step:
// hundreds or thousands of cells, teeth or stripes at a time.
#pragma once

#include <span>
#include <vector>

#include "runtime/graphics/geometry.h"
#include "runtime/graphics/region.h"

namespace glowmere {

// The union of `parts`, merged in pairs of neighbours, level by level. Adding the
// parts one by one to a growing region costs a copy of that region per part;
// merging in pairs keeps the work near (size of the result) x log2(count).
// Pieces that lie near each other in the list should be near each other on
// screen, as cells in walk or table order are.
Region UnionAll(std::vector<Region> parts);

// The union of the rectangles (right and bottom excluded).
Region UnionOfRects(std::span<const Rect> rects);

// `shape` and its copies moved by (dx, dy) times 1 to count - 1, united: rows of
// teeth or stripes of one shape. A region moved by whole pixels covers exactly
// the pixels of the same polygon built at the moved place. `count` times the
// move must stay within the int range.
Region UnionOfCopies(const Region& shape, int count, int dx, int dy);

}  // namespace glowmere
