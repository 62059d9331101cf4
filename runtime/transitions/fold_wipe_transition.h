// CFoldWipeTransition (indices 28 to 31): a straight wipe in place with a 20-pixel
// band of the turned-over target just ahead of the front, as if the target were
// folded back there. The band is cut from Band, a mirrored (28, 29) or flipped
// (30, 31) copy of the target made by the first step.
#pragma once

#include "runtime/transitions/transition_effect.h"

namespace glowmere {

class CFoldWipeTransition : public CTransitionEffect {
  public:
    static constexpr int kBandSize = 20;

    // `index` is 28 to 31; `target` is the show window's target bitmap, read by
    // the first step (it must live as long as the effect).
    CFoldWipeTransition(int index, const glowmere::Rect& rect, const CDisplayDib* target);

    int Step() override { return ClockedStep(); }
    void Draw(DrawContext& dc, const CDisplayDib& source, const CDisplayDib& target) override;

    double Total() const override;
    // Copies the target into Band and turns it over.
    void Prepare() override;
    void ApplyProgress(double p) override;

    // The band's destination (in the area) and source (in Band) for the present
    // front, both cut to the part whose source lies inside Band and whose
    // destination lies inside the W x H area; false when nothing of it is left.
    bool BandRects(glowmere::Rect& dst, glowmere::Rect& src) const;

    const CDisplayDib* Target;
    CDisplayDib Band;

  private:
    bool Horizontal() const { return Index() == 28 || Index() == 29; }
};

}  // namespace glowmere
