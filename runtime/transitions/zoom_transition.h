// CZoomTransition (indices 27 and 32 to 38): the target appears in a centred
// rectangle or band that grows, in place or squeezed, or the source parts at a
// centre line and its halves slide out.
#pragma once

#include "runtime/transitions/transition_effect.h"

namespace glowmere {

class CZoomTransition : public CTransitionEffect {
  public:
    // `index` is 27 or 32 to 38.
    CZoomTransition(int index, const glowmere::Rect& rect);

    int Step() override { return ClockedStep(); }
    void Draw(DrawContext& dc, const CDisplayDib& source, const CDisplayDib& target) override;

    // 1 for 27 and 38, W for 32, 34, 36, H for 33, 35, 37.
    double Total() const override;
    void ApplyProgress(double p) override;

    int SizeX = 0;
    int SizeY = 0;

  private:
    enum class Growth { Both, Across, Down };
    Growth growth_;
};

}  // namespace glowmere
