// Kind 1, Move: the text slides into its own box from one side, clipped to the box.
#pragma once

#include "runtime/text/txt_effect.h"

namespace glowmere {

class CTxtMoveEffect : public CTxtEffect {
  public:
    static constexpr int kKind = 1;
    static constexpr int kDefaultFlags = 0x8802;

    CTxtMoveEffect();
    void SetDefaultFlags() override { Flags = kDefaultFlags; }
    int Start(DrawContext& dc, int left, int top, int right, int bottom, int tickMs) override;
    void ResetRegion() override;
    int Step(DrawContext& dc) override;

  private:
    bool Horizontal() const { return (MotionFlags & 0x3) != 0; }
    // The offset the clock value p gives.
    void OffsetAt(int p);
};

}  // namespace glowmere
