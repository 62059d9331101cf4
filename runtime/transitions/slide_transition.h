// CSlideTransition (indices 1 to 12): wipe, slide-in, squeeze-in and push. Four
// ways of moving the front serve three indices each; every index has its own way
// of painting the two pictures either side of the front.
#pragma once

#include "runtime/transitions/transition_effect.h"

namespace glowmere {

class CSlideTransition : public CTransitionEffect {
  public:
    // `index` is 1 to 12.
    CSlideTransition(int index, const glowmere::Rect& rect);

    int Step() override { return ClockedStep(); }
    void Draw(DrawContext& dc, const CDisplayDib& source, const CDisplayDib& target) override;

    // W for the horizontal fronts (1, 2, 5, 6, 9, 10), H for the vertical ones.
    double Total() const override;
    // Sets X (horizontal fronts) or Y (vertical fronts).
    void ApplyProgress(double p) override;

  private:
    enum class Front { FromRight, FromLeft, FromBottom, FromTop };
    Front front_;
};

}  // namespace glowmere
