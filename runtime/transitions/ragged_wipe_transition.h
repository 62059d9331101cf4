// CRaggedWipeTransition (indices 13, 14, 60, 61): a straight wipe in place whose
// front is frayed by 4-pixel strips of one picture reaching 0 to 12 pixels past
// it, their lengths drawn anew for every frame.
#pragma once

#include "runtime/base/crt_random.h"
#include "runtime/transitions/transition_effect.h"

namespace glowmere {

class CRaggedWipeTransition : public CTransitionEffect {
  public:
    // `index` is 13, 14, 60 or 61. The strip lengths are drawn in Draw, on the
    // user-interface thread, from `uiRandom`: that thread's generator, which must
    // outlive the effect.
    CRaggedWipeTransition(int index, const glowmere::Rect& rect, CrtRandom& uiRandom);

    int Step() override { return ClockedStep(); }
    void Draw(DrawContext& dc, const CDisplayDib& source, const CDisplayDib& target) override;

    double Total() const override;
    // Sets StripCount.
    void Prepare() override;
    void ApplyProgress(double p) override;

    static constexpr int kStripSize = 4;
    int StripCount = 0;

  private:
    bool Horizontal() const { return Index() == 13 || Index() == 60; }
    CrtRandom* random_;
};

}  // namespace glowmere
