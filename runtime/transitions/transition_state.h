// The program-wide state of the transition handshake between the show's
// scheduler (creates the effect, starts the runner, deletes the effect), the
// runner thread (steps it) and the repaint (draws its frames). Each flag has one
// writer at a time and is polled by the others.
#pragma once

#include <atomic>

namespace glowmere {

class CTransitionEffect;

struct TransitionGlobals {
    // The current effect, or null. Set and cleared only under DrawLock, and cleared
    // before the effect it held is deleted, so it never points to a deleted effect.
    std::atomic<CTransitionEffect*> CurrentTransition{nullptr};
    // 1 from the runner's first step until the runner leaves its loop.
    std::atomic<int> RunnerStepping{0};
    // Set by the runner once the effect has ended and at least one frame was drawn.
    std::atomic<int> TransitionFinished{0};
    // Set by the repaint each time it draws a frame of the effect.
    std::atomic<int> TransitionFrameDrawn{0};
    // Set by the repaint once the target is in place, and by the close; ends the
    // runner.
    std::atomic<int> TransitionComplete{0};
    // Set by the close while a runner exists; ends the runner.
    std::atomic<int> TransitionAbort{0};

    // Back to the state of a program that has shown no transition: an effect still
    // held is deleted (under DrawLock) and every flag is clear. No runner may be
    // running.
    void Reset();
};

extern TransitionGlobals TheTransition;

}  // namespace glowmere
