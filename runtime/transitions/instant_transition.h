// CInstantTransition (index 0): the target replaces the source at once. It ends
// only after one of its frames was painted, so the owner always sees the target.
#pragma once

#include <atomic>

#include "runtime/transitions/transition_effect.h"

namespace glowmere {

class CInstantTransition : public CTransitionEffect {
  public:
    explicit CInstantTransition(const glowmere::Rect& rect) : CTransitionEffect(0, rect) {}

    // Running stays set until a frame has been drawn; never uses the clock.
    int Step() override;
    void Draw(DrawContext& dc, const CDisplayDib& source, const CDisplayDib& target) override;

    // Set by Draw on the user-interface thread, read by Step on the runner.
    std::atomic<int> Drawn{0};
};

}  // namespace glowmere
