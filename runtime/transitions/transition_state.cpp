#include "runtime/transitions/transition_state.h"

namespace glowmere {

std::atomic<CTransitionEffect*> CurrentTransition{nullptr};
std::atomic<int> RunnerStepping{0};
std::atomic<int> TransitionFinished{0};
std::atomic<int> TransitionFrameDrawn{0};
std::atomic<int> TransitionComplete{0};
std::atomic<int> TransitionAbort{0};

}  // namespace glowmere
