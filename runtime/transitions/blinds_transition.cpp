/*
 * Builds the blinds region. Prepare splits the side lying across the strips into StripCount bands
 * of StripSize pixels. Each ApplyProgress unions one rectangle per band, g pixels thick, growing
 * from the band's line, and for 21 and 22 a second one growing back from the line.
 */
#include "runtime/transitions/blinds_transition.h"

#include <algorithm>
#include <vector>

#include "runtime/transitions/region_union.h"

namespace glowmere {

double CBlindsTransition::Total() const {
    return OpensBothWays() ? StripSize / 2 : StripSize;
}

void CBlindsTransition::Prepare() {
    const int m = std::max(W(), H());
    const int across = Horizontal() ? H() : W();
    // On very small or very flat areas a share is 0: one pixel is the least, so
    // no size divides by zero.
    if (OpensBothWays()) {
        // Example: a vertical both-ways area of 300 x 200 gives m = 300, across = 300, StripSize =
        // 300 / 20 = 15 and StripCount = 300 / 15 + 1 = 21.
        StripSize = std::max(1, across / std::max(1, m / 15));
        StripCount = across / StripSize + 1;
    } else {
        StripSize = std::max(1, across / std::max(1, m / 10));
        StripCount = static_cast<int>((across + 1) / static_cast<double>(StripSize) + 0.5);
    }
    // Rounding can leave the strips short of the side, so strips are added until they cover it.
    while (StripCount * StripSize < across)
        ++StripCount;
}

void CBlindsTransition::ApplyProgress(double p) {
    Progress = p;
    const int w = W();
    const int h = H();
    const int g = ClampToInt(p);
    std::vector<glowmere::Rect> strips;
    strips.reserve(static_cast<size_t>(StripCount) * 2);
    for (int i = 0; i < StripCount; ++i) {
        const int line = StripSize * i;
        if (Horizontal()) {
            strips.push_back(glowmere::Rect{0, line, w, line + g});
            if (OpensBothWays())
                strips.push_back(glowmere::Rect{0, line - g, w, line});
        } else {
            strips.push_back(glowmere::Rect{line, 0, line + g, h});
            if (OpensBothWays())
                strips.push_back(glowmere::Rect{line - g, 0, line, h});
        }
    }
    Region = UnionOfRects(strips);
}

}  // namespace glowmere
