// Kind 2, Gliding: a wipe that uncovers the text in place, from one side or, with
// bit 0x10, from the centre outwards.
#pragma once

#include "runtime/text/txt_effect.h"

namespace glowmere {

class CTxtGlidingEffect : public CTxtEffect {
  public:
    static constexpr int kKind = 2;
    static constexpr int kDefaultFlags = 0x8802;

    CTxtGlidingEffect();
    void SetDefaultFlags() override { Flags = kDefaultFlags; }
    int Start(DrawContext& dc, int left, int top, int right, int bottom, int tickMs) override;
    void ResetRegion() override;
    int Step(DrawContext& dc) override;

    // The uncovered part of the text block for an uncovered extent e.
    Rect UncoveredRect(int e) const;

  private:
    bool Horizontal() const { return (MotionFlags & 0x3) != 0; }
    int Extent() const { return Horizontal() ? CurX : CurY; }
};

}  // namespace glowmere
