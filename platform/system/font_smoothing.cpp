/*
 * Holds the font smoothing setting in one atomic value, starting on; setting it always succeeds.
 */
#include "platform/system/font_smoothing.h"

#include <atomic>

namespace glowmere {
namespace {

std::atomic<int> g_smoothing{1};

}  // namespace

int GetFontSmoothing() {
    return g_smoothing.load();
}

bool SetFontSmoothing(int on) {
    g_smoothing.store(on ? 1 : 0);
    return true;
}

}  // namespace glowmere
