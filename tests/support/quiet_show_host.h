// A show window that shows nothing and posts nothing: the base of the hosts the show
// tests give the show, each counting or keeping only what its tests look at.
#pragma once

#include "runtime/show/show_host.h"

namespace glowmere::testing {

class QuietShowHost : public ShowHost {
  public:
    void Invalidate(const Rect&) override {}
    void InvalidateAll() override {}
    void Present(const CDisplayDib&) override {}
    void PostMmTimer() override {}
    void PostRepaint() override {}
    Point CursorPos() override { return cursor; }
    bool SnapshotScreen(CDisplayDib&) override { return false; }
    void PostQuit(int) override {}
    void DestroyWindow() override {}
    void PostClose() override {}
    void HideAndRelease() override {}
    TextDrawer* Drawer() override { return nullptr; }

    Point cursor{0, 0};
};

}  // namespace glowmere::testing
