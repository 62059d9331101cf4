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
        if (CTransitionEffect* effect = TheTransition.CurrentTransition.load()) {
            effect->Duration = durationSeconds;
            effect->Active = 1;
            armed = true;
        }
    }
    TheTransition.TransitionFinished = 0;
    TheTransition.TransitionComplete = 0;
    TheTransition.TransitionAbort = 0;
    TheTransition.RunnerStepping = 0;
    TheTransition.TransitionFrameDrawn = 0;
    return armed;
}

bool StartTransition(std::thread& runner, int durationSeconds) {
    if (runner.joinable()) {
        TheTransition.TransitionAbort = 1;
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
    if (!TheTransition.TransitionComplete || TheTransition.RunnerStepping)
        return false;
    if (runner.joinable())
        runner.join();
    DeleteCurrentTransition();
    // The ended transition's flags go with it. Left set, the repaint of the next
    // transition state, which comes before that state arms its own effect, would
    // take the old "finished" for the new one and put the next picture on screen
    // at once; the new effect would then run from that picture to itself.
    TheTransition.TransitionFinished = 0;
    TheTransition.TransitionFrameDrawn = 0;
    return true;
}

bool PaintTransition(DrawContext& dc, CDisplayDib& source, const CDisplayDib& target) {
    std::lock_guard<DrawLockType> lock(DrawLock());
    bool drew = false;
    CTransitionEffect* effect = TheTransition.CurrentTransition.load();
    if (effect && effect->Active && TheTransition.RunnerStepping &&
        !TheTransition.TransitionComplete) {
        effect->Draw(dc, source, target);
        TheTransition.TransitionFrameDrawn = 1;
        drew = true;
    } else {
        source.Draw(dc, 0, 0);
    }
    // Only the end of the effect being drawn counts: no flag of an earlier one.
    if (effect && effect->Active && TheTransition.TransitionFinished) {
        // Both are screen-sized, so this copies in place; should it ever need memory
        // that is not there, the old picture stays rather than the show stopping.
        CopyDib(source, target);
        TheTransition.TransitionComplete = 1;
        source.Draw(dc, 0, 0);
    }
    return drew;
}

void CloseTransition(std::thread& runner) {
    TheTransition.TransitionComplete = 1;
    if (runner.joinable()) {
        TheTransition.TransitionAbort = 1;
        runner.join();
    }
}

}  // namespace glowmere
