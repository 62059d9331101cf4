#include "runtime/transitions/transition_factory.h"

#include <array>
#include <mutex>
#include <new>

#include "runtime/base/draw_lock.h"
#include "runtime/transitions/fold_wipe_transition.h"
#include "runtime/transitions/instant_transition.h"
#include "runtime/transitions/ragged_wipe_transition.h"
#include "runtime/transitions/slide_transition.h"
#include "runtime/transitions/transition_state.h"
#include "runtime/transitions/zoom_transition.h"

namespace glowmere {
namespace {

// The moving-bitmap effects, the stand-ins for indices not built yet.
constexpr std::array<int, 28> kMovingEffects = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                11, 12, 13, 14, 27, 28, 29, 30, 31, 32,
                                                33, 34, 35, 36, 37, 38, 60, 61};

template <typename T, typename... Args>
std::unique_ptr<CTransitionEffect> Make(Args&&... args) {
    return std::unique_ptr<CTransitionEffect>(new (std::nothrow) T(std::forward<Args>(args)...));
}

}  // namespace

int ChooseTransitionIndex(int kind, const TransitionSwitches& switches, CrtRandom& random) {
    int on = 0;
    switch (kind) {
        case TransitionPicture:
            on = switches.PictureTransitions;
            break;
        case TransitionMovie:
            on = switches.MovieTransitions;
            break;
        case TransitionFlash:
            on = switches.FlashTransitions;
            break;
        default:
            break;
    }
    return on ? random.Next() % kTransitionCount : 0;
}

bool IsTransitionBuilt(int index) {
    if (index == 0)
        return true;
    for (int i : kMovingEffects) {
        if (i == index)
            return true;
    }
    return false;
}

int BuiltTransitionIndex(int index) {
    if (index < 0 || index >= kTransitionCount)
        return 0;
    if (IsTransitionBuilt(index))
        return index;
    return kMovingEffects[index % kMovingEffects.size()];
}

std::unique_ptr<CTransitionEffect> NewTransitionEffect(int index, const Rect& rect,
                                                       const CDisplayDib* target,
                                                       CrtRandom& uiRandom) {
    if (index == 0)
        return Make<CInstantTransition>(rect);
    if (index >= 1 && index <= 12)
        return Make<CSlideTransition>(index, rect);
    if (index == 13 || index == 14 || index == 60 || index == 61) {
        return Make<CRaggedWipeTransition>(index, rect, uiRandom);
    }
    if (index >= 28 && index <= 31)
        return Make<CFoldWipeTransition>(index, rect, target);
    if (index == 27 || (index >= 32 && index <= 38))
        return Make<CZoomTransition>(index, rect);
    // 15-26, 39-59 and 62 are the region effects, not built yet.
    return nullptr;
}

int CreateTransitionEffect(int kind, const TransitionSwitches& switches, const Rect& screenRect,
                           const CDisplayDib* target, CrtRandom& uiRandom) {
    int index = ChooseTransitionIndex(kind, switches, uiRandom);
    if (screenRect.Width() < kMinTransitionSize || screenRect.Height() < kMinTransitionSize) {
        index = 0;
    }
    index = BuiltTransitionIndex(index);
    // Under the lock, so the runner (which looks the effect up under it on every
    // pass) never steps an effect that is being replaced.
    std::lock_guard<DrawLockType> lock(DrawLock());
    delete CurrentTransition.exchange(nullptr);
    CurrentTransition = NewTransitionEffect(index, screenRect, target, uiRandom).release();
    return index;
}

void DeleteCurrentTransition() {
    std::lock_guard<DrawLockType> lock(DrawLock());
    delete CurrentTransition.exchange(nullptr);
}

}  // namespace glowmere
