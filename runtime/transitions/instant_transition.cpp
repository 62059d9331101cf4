/*
 * Step and Draw communicate only through Drawn: every Step returns 1 until a Draw has run, then 0.
 */
#include "runtime/transitions/instant_transition.h"

namespace glowmere {

int CInstantTransition::Step() {
    Running = Drawn ? 0 : 1;
    return Running;
}

void CInstantTransition::Draw(DrawContext& dc, const CDisplayDib& /*source*/,
                              const CDisplayDib& target) {
    PaintSame(dc, target, 0, 0, W(), H());
    Drawn = 1;
}

}  // namespace glowmere
