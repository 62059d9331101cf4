// TransitionRunner: the worker that steps the current effect every 70 ms. The
// show starts EffectRunnerThread on a thread of its own; tests drive a runner by
// hand, pass by pass, with a sleep of their own.
#pragma once

#include <functional>

namespace glowmere {

class TransitionRunner {
  public:
    static constexpr int kStepIntervalMs = 70;
    // Waits between passes; gets the milliseconds to wait.
    using Sleeper = std::function<void(int)>;

    // `sleep` defaults to a real sleep of the calling thread.
    explicit TransitionRunner(Sleeper sleep = {});

    // Makes the first step of the current effect (which starts its clock) and
    // sets RunnerStepping. False, doing nothing, when there is no effect.
    // A step that fails (no memory for the effect's shapes) gives the effect up,
    // here and in RunOnce: it counts as finished, and the new picture comes in at
    // once.
    bool Start();
    // One pass of the loop: false at once when TransitionComplete or
    // TransitionAbort is set (the loop has ended). Otherwise steps an active,
    // running effect under DrawLock, sets TransitionFinished once the effect has
    // ended and a frame was drawn, sleeps 70 ms and returns true. Without an
    // effect, or with one not yet active, it only sleeps. It never clears a flag
    // that the owner or the close set.
    bool RunOnce();
    // Leaves the loop: clears RunnerStepping.
    void Finish();
    // Start, passes until the loop ends, Finish. 0 when there was no effect, else 1.
    int Loop();

  private:
    void GiveUp();

    Sleeper sleep_;
};

// The runner thread's body: a TransitionRunner with real sleeps.
int EffectRunnerThread();

}  // namespace glowmere
