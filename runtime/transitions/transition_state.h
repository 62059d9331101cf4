// The program-wide state of the transition handshake between the show's
// scheduler (creates the effect, starts the runner, deletes the effect), the
// runner thread (steps it) and the repaint (draws its frames). Each flag has one
// writer at a time and is polled by the others.
#pragma once

#include <atomic>

namespace glowmere {

class CTransitionEffect;

// The current effect, or null. Set and cleared only under DrawLock, and cleared
// before the effect it held is deleted, so it never points to a deleted effect.
extern std::atomic<CTransitionEffect*> CurrentTransition;

// 1 from the runner's first step until the runner leaves its loop.
extern std::atomic<int> RunnerStepping;
// Set by the runner once the effect has ended and at least one frame was drawn.
extern std::atomic<int> TransitionFinished;
// Set by the repaint each time it draws a frame of the effect.
extern std::atomic<int> TransitionFrameDrawn;
// Set by the repaint once the target is in place, and by the close; ends the runner.
extern std::atomic<int> TransitionComplete;
// Set by the close while a runner exists; ends the runner.
extern std::atomic<int> TransitionAbort;

}  // namespace glowmere
