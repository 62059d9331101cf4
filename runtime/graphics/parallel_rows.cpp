// Row bands on std::thread: a handful of threads, never more than the rows.
#include "runtime/graphics/parallel_rows.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace glowmere {

namespace {

// Below this many pixels per thread, starting a thread costs more than it saves.
constexpr int64_t kPixelsPerThread = 1 << 19;
// The show shares the machine with the desktop; a few threads are plenty.
constexpr int kMaxThreads = 4;

}  // namespace

void ParallelRows(int top, int bottom, int64_t work, const std::function<void(int, int)>& fn) {
    const int rows = bottom - top;
    if (rows <= 0)
        return;
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int64_t byWork = std::max<int64_t>(1, work / kPixelsPerThread);
    const int count = static_cast<int>(std::min<int64_t>({byWork, cores, kMaxThreads, rows}));
    if (count <= 1) {
        fn(top, bottom);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(count - 1);
    int y = top;
    for (int i = 0; i < count; ++i) {
        const int y0 = y;
        const int y1 = top + static_cast<int>(static_cast<int64_t>(rows) * (i + 1) / count);
        y = y1;
        if (i == count - 1) {
            fn(y0, y1);  // the last band on this thread
            break;
        }
        try {
            threads.emplace_back(fn, y0, y1);
        } catch (const std::system_error&) {
            fn(y0, y1);  // no thread to be had: do it here
        }
    }
    for (std::thread& t : threads)
        t.join();
}

}  // namespace glowmere
