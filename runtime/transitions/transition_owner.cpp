#include "runtime/transitions/transition_owner.h"

#include <mutex>
#include <system_error>

#include "runtime/base/draw_lock.h"
#include "runtime/graphics/graphics_helpers.h"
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
    try {
        runner = std::thread(EffectRunnerThread);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool PollTransition(std::thread& runner) {
    if (!TransitionComplete || RunnerStepping)
        return false;
    if (runner.joinable())
        runner.join();
    DeleteCurrentTransition();
    // The ended transition's flags go with it. Left set, the repaint of the next
    // transition state, which comes before that state arms its own effect, would
    // take the old "finished" for the new one and put the next picture on screen
    // at once; the new effect would then run from that picture to itself.
    TransitionFinished = 0;
    TransitionFrameDrawn = 0;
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
    // Only the end of the effect being drawn counts: no flag of an earlier one.
    if (effect && effect->Active && TransitionFinished) {
        // Both are screen-sized, so this copies in place; should it ever need memory
        // that is not there, the old picture stays rather than the show stopping.
        CopyDib(source, target);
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
