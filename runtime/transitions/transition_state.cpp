/*
 * Defines the one shared handshake state; Reset deletes any held effect first, then clears every
 * flag.
 */
#include "runtime/transitions/transition_state.h"

#include "runtime/transitions/transition_factory.h"

namespace glowmere {

TransitionGlobals TheTransition;

void TransitionGlobals::Reset() {
    DeleteCurrentTransition();
    RunnerStepping = 0;
    TransitionFinished = 0;
    TransitionFrameDrawn = 0;
    TransitionComplete = 0;
    TransitionAbort = 0;
}

}  // namespace glowmere
