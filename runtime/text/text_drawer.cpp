#include "runtime/text/text_drawer.h"

#include <atomic>

namespace glowmere {

namespace {
std::atomic<TextDrawer*> g_drawer{nullptr};
}  // namespace

TextDrawer* GetTextDrawer() {
    return g_drawer.load();
}
void SetTextDrawer(TextDrawer* drawer) {
    g_drawer.store(drawer);
}

}  // namespace glowmere
