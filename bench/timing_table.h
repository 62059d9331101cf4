// For the benchmarks that time how soon something happens (a worker's stop, a
// player's end, a time limit): each figure is taken over several runs and printed
// as its least, middle and greatest value beside the goal it serves.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace glowmere::bench {

// How many runs of each figure the command line asks for (its one argument), else
// `runs`; 0, after telling the usage, when the argument is no count.
inline int RunsFromArguments(int argc, char** argv, int runs) {
    if (argc > 1)
        runs = std::atoi(argv[1]);
    if (runs <= 0)
        std::fprintf(stderr, "usage: %s [runs]\n", argv[0]);
    return runs > 0 ? runs : 0;
}

inline double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

inline void PrintTimesHeader() {
    std::printf("| figure | min ms | median ms | max ms | goal |\n|---|---|---|---|---|\n");
}

inline void PrintTimes(const std::string& figure, std::vector<double> ms, const std::string& goal) {
    if (ms.empty()) {
        std::printf("| %s | - | - | - | %s (no run succeeded) |\n", figure.c_str(), goal.c_str());
    } else {
        std::sort(ms.begin(), ms.end());
        std::printf("| %s | %.0f | %.0f | %.0f | %s |\n", figure.c_str(), ms.front(),
                    ms[ms.size() / 2], ms.back(), goal.c_str());
    }
    std::fflush(stdout);
}

}  // namespace glowmere::bench
