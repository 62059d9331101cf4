// Kind 3, Flying Text: the text flies in from outside the area to its place.
#pragma once

#include "runtime/text/txt_effect.h"

namespace glowmere {

class CTxtFlyingEffect : public CTxtEffect {
  public:
    static constexpr int kKind = 3;
    static constexpr int kDefaultFlags = 0x8802;

    CTxtFlyingEffect();
    void SetDefaultFlags() override { Flags = kDefaultFlags; }
    int Start(DrawContext& dc, int left, int top, int right, int bottom, int tickMs) override;
    void ResetRegion() override;
    int Step(DrawContext& dc) override;

  private:
    bool Horizontal() const { return (MotionFlags & 0x3) != 0; }
    // The position the clock value p gives, into CurX or CurY.
    void PositionAt(int p);
};

}  // namespace glowmere
