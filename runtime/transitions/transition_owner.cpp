#include "runtime/transitions/transition_owner.h"

#include <mutex>
#include <new>

#include "runtime/base/draw_lock.h"
#include "runtime/transitions/transition_effect.h"
#include "runtime/transitions/transition_factory.h"
#include "runtime/transitions/transition_runner.h"
#include "runtime/transitions/transition_state.h"

namespace glowmere {

bool ArmTransition(int durationSeconds) {
    bool armed = false;
    {
        std::lock_guard<DrawLockType> lock(DrawLock());
        if (CTransitionEffect* effect = CurrentTransition.load()) {
            effect->Duration = durationSeconds;
            effect->Active = 1;
            armed = true;
        }
    }
    TransitionFinished = 0;
    TransitionComplete = 0;
    TransitionAbort = 0;
    RunnerStepping = 0;
    TransitionFrameDrawn = 0;
    return armed;
}

bool StartTransition(std::thread& runner, int durationSeconds) {
    if (runner.joinable()) {
        TransitionAbort = 1;
        runner.join();
    }
    if (!ArmTransition(durationSeconds))
        return false;
    runner = std::thread(EffectRunnerThread);
    return true;
}

bool PollTransition(std::thread& runner) {
    if (!TransitionComplete || RunnerStepping)
        return false;
    if (runner.joinable())
        runner.join();
    DeleteCurrentTransition();
    return true;
}

bool PaintTransition(DrawContext& dc, CDisplayDib& source, const CDisplayDib& target) {
    std::lock_guard<DrawLockType> lock(DrawLock());
    bool drew = false;
    CTransitionEffect* effect = CurrentTransition.load();
    if (effect && effect->Active && RunnerStepping && !TransitionComplete) {
        effect->Draw(dc, source, target);
        TransitionFrameDrawn = 1;
        drew = true;
    } else {
        source.Draw(dc, 0, 0);
    }
    if (TransitionFinished) {
        try {
            source = target;
        } catch (const std::bad_alloc&) {
            // Keep the old picture rather than stop the show.
        }
        TransitionComplete = 1;
        source.Draw(dc, 0, 0);
    }
    return drew;
}

void CloseTransition(std::thread& runner) {
    TransitionComplete = 1;
    if (runner.joinable()) {
        TransitionAbort = 1;
        runner.join();
    }
}

}  // namespace glowmere
