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
    std::vector<Region> parts;
    if (shape.IsEmpty() || count <= 0)
        return Region();
    parts.reserve(static_cast<size_t>(count));
    Region moved = shape;
    for (int i = 0; i < count; ++i) {
        parts.push_back(moved);
        moved.Offset(dx, dy);
    }
    return UnionAll(std::move(parts));
}

}  // namespace glowmere
