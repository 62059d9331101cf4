// The smallest, middle and largest of a benchmark's repeated figures.
#pragma once

#include <algorithm>
#include <vector>

namespace glowmere::bench {

struct Stats {
    double min = 0, median = 0, max = 0;
};

// All zero when there are no figures.
inline Stats Summary(std::vector<double> v) {
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

}  // namespace glowmere::bench
