// Kind 4, Marquee: the text runs across the whole area and leaves it on the far side.
#pragma once

#include "runtime/text/txt_effect.h"

namespace glowmere {

class CTxtMarqueeEffect : public CTxtEffect {
  public:
    static constexpr int kKind = 4;
    static constexpr int kDefaultFlags = 0x82;

    CTxtMarqueeEffect();
    void SetDefaultFlags() override { Flags = kDefaultFlags; }
    int Start(DrawContext& dc, int left, int top, int right, int bottom, int tickMs) override;
    void ResetRegion() override;
    int Step(DrawContext& dc) override;
    // Cross coordinate, start, sense and travel of the run.
    void PlaceMarquee();

    // Flags bit 0x80 as it stood at Start: the cross coordinate is drawn at random.
    int RandomCross = 0;

  private:
    bool Horizontal() const { return (MotionFlags & 0x3) != 0; }
};

}  // namespace glowmere
