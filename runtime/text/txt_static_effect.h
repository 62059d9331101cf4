// Kind 0, Static Text: the message stands at its place from the first step on.
#pragma once

#include "runtime/text/txt_effect.h"

namespace glowmere {

class CTxtStaticEffect : public CTxtEffect {
  public:
    static constexpr int kKind = 0;
    static constexpr int kDefaultFlags = 0x8800;

    CTxtStaticEffect();
    void SetDefaultFlags() override { Flags = kDefaultFlags; }
    int Start(DrawContext& dc, int left, int top, int right, int bottom, int tickMs) override;
    // The font stays with the effect until it is destroyed.
    void DeleteFont() override {}
    void ResetRegion() override;
    // Places the text and ends at once; the show keeps drawing it.
    int Step(DrawContext& dc) override;
};

}  // namespace glowmere
