#include "runtime/transitions/region_union.h"

#include <utility>

namespace glowmere {

Region UnionAll(std::vector<Region> parts) {
    if (parts.empty())
        return Region();
    while (parts.size() > 1) {
        size_t out = 0;
        for (size_t i = 0; i < parts.size(); i += 2, ++out) {
            if (i + 1 < parts.size()) {
                Region merged;
                merged.Combine(parts[i], parts[i + 1], RegionOp::Or);
                parts[out] = std::move(merged);
            } else {
                parts[out] = std::move(parts[i]);
            }
        }
        parts.resize(out);
    }
    return std::move(parts.front());
}

Region UnionOfRects(std::span<const Rect> rects) {
    std::vector<Region> parts;
    parts.reserve(rects.size());
    for (const Rect& r : rects) {
        if (!r.IsEmpty())
            parts.push_back(Region::FromRect(r));
    }
    return UnionAll(std::move(parts));
}

Region UnionOfCopies(const Region& shape, int count, int dx, int dy) {
    // Doubling: `block` holds 1, 2, 4, ... copies; the blocks that make up
    // `count` in binary are moved into place and added. Each union costs about
    // the size of its result, so the whole costs about twice the final size.
    Region result;
    if (shape.IsEmpty() || count <= 0)
        return result;
    Region block = shape;
    int blockCount = 1;
    int placed = 0;
    for (int left = count;;) {
        if (left & 1) {
            Region moved = block;
            moved.Offset(dx * placed, dy * placed);
            result.Union(moved);
            placed += blockCount;
        }
        left >>= 1;
        if (left == 0)
            break;
        Region next = block;
        next.Offset(dx * blockCount, dy * blockCount);
        block.Union(next);
        blockCount *= 2;
    }
    return result;
}

}  // namespace glowmere
