#include "runtime/transitions/transition_runner.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <thread>

#include "runtime/base/draw_lock.h"
#include "runtime/transitions/transition_effect.h"
#include "runtime/transitions/transition_state.h"

namespace glowmere {

TransitionRunner::TransitionRunner(Sleeper sleep) : sleep_(std::move(sleep)) {
    if (!sleep_) {
        sleep_ = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    }
}

bool TransitionRunner::Start() {
    try {
        // The effect is looked up and stepped under the lock, so it cannot be
        // replaced or deleted meanwhile; the first step also reads the target.
        std::lock_guard<DrawLockType> lock(DrawLock());
        CTransitionEffect* effect = TheTransition.CurrentTransition.load();
        if (!effect)
            return false;
        effect->Step();
    } catch (const std::exception&) {
        GiveUp();
        return false;
    }
    TheTransition.RunnerStepping = 1;
    return true;
}

void TransitionRunner::GiveUp() {
    TheTransition.TransitionFinished = 1;
}

bool TransitionRunner::RunOnce() {
    if (TheTransition.TransitionComplete || TheTransition.TransitionAbort)
        return false;
    bool active = false;
    int result = 0;
    try {
        std::lock_guard<DrawLockType> lock(DrawLock());
        CTransitionEffect* effect = TheTransition.CurrentTransition.load();
        if (effect && effect->Active) {
            active = true;
            result = effect->Running ? effect->Step() : 0;
        }
    } catch (const std::exception&) {
        GiveUp();
        return false;
    }
    // The owner only learns of the end once a frame was painted, so the last
    // frame on screen is the final state.
    if (active && result == 0 && TheTransition.TransitionFrameDrawn)
        TheTransition.TransitionFinished = 1;
    // Also while there is nothing to step, so an inactive effect costs no CPU.
    sleep_(kStepIntervalMs);
    return true;
}

void TransitionRunner::Finish() {
    TheTransition.RunnerStepping = 0;
}

int TransitionRunner::Loop() {
    if (!Start())
        return 0;
    while (RunOnce()) {
    }
    Finish();
    return 1;
}

int EffectRunnerThread() {
    return TransitionRunner().Loop();
}

}  // namespace glowmere
