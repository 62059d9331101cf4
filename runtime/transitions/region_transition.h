// CRegionTransition: the base of the effects that reveal the target through a
// clip region. Each effect's Step builds Region on the runner thread; the one
// shared Draw paints the source, then the target clipped to Region.
#pragma once

#include "runtime/transitions/transition_effect.h"

namespace glowmere {

class CRegionTransition : public CTransitionEffect {
  public:
    using CTransitionEffect::CTransitionEffect;

    // The source whole, then the target through Region; the context is left
    // without a clip.
    void Draw(DrawContext& dc, const CDisplayDib& source, const CDisplayDib& target) final;

  protected:
    // Most region effects end on the full rectangle; those that already cover the
    // area with their last step override this to keep their region.
    void OnClockFinished() override { SetFullRegion(); }
    // Region = (0, 0, W, H).
    void SetFullRegion();
};

}  // namespace glowmere
