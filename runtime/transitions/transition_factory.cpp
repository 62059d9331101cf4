/*
 * Turns a drawn index into an effect and swaps it into the shared slot. ChooseTransitionIndex
 * draws the index, NewTransitionEffect builds the matching class without throwing when memory runs
 * out, and CreateTransitionEffect and DeleteCurrentTransition replace or clear
 * TheTransition.CurrentTransition under DrawLock, deleting an old effect only after the pointer
 * has been cleared.
 */
#include "runtime/transitions/transition_factory.h"

#include <mutex>
#include <new>

#include "runtime/base/draw_lock.h"
#include "runtime/transitions/blinds_transition.h"
#include "runtime/transitions/clock_sweep_transition.h"
#include "runtime/transitions/diamond_transition.h"
#include "runtime/transitions/dissolve_transition.h"
#include "runtime/transitions/double_fan_transition.h"
#include "runtime/transitions/edge_triangle_transition.h"
#include "runtime/transitions/fan_sweep_transition.h"
#include "runtime/transitions/fold_wipe_transition.h"
#include "runtime/transitions/grid_transition.h"
#include "runtime/transitions/instant_transition.h"
#include "runtime/transitions/ragged_wipe_transition.h"
#include "runtime/transitions/scatter_wipe_transition.h"
#include "runtime/transitions/slanted_stripe_transition.h"
#include "runtime/transitions/slide_transition.h"
#include "runtime/transitions/spiral_transition.h"
#include "runtime/transitions/teeth_transition.h"
#include "runtime/transitions/transition_state.h"
#include "runtime/transitions/two_radii_transition.h"
#include "runtime/transitions/zoom_transition.h"

namespace glowmere {
namespace {

template <typename T, typename... Args>
std::unique_ptr<CTransitionEffect> Make(Args&&... args) {
    // The nothrow form yields null instead of throwing when memory runs out, so callers see an
    // empty pointer.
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
    // The modulo gives 0 to 62, so index 0 (the instant effect) is drawn like any other; e.g.
    // Next() of 130 gives 130 - 126 = 4, a slide.
    return on ? random.Next() % kTransitionCount : 0;
}

std::unique_ptr<CTransitionEffect> NewTransitionEffect(int index, const Rect& rect,
                                                       const CDisplayDib* target,
                                                       CrtRandom& uiRandom) {
    // Every index from 0 to 62 lands in exactly one branch, though the branches are not in numeric
    // order: 27 joins the zooms with 32 to 38, 60 and 61 join the ragged wipes, 62 joins the
    // grids.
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
    if (index == 15 || index == 16 || index == 62)
        return Make<CGridTransition>(index, rect);
    if (index == 17 || index == 18)
        return Make<CSpiralTransition>(index, rect);
    if (index >= 19 && index <= 22)
        return Make<CBlindsTransition>(index, rect);
    if (index >= 23 && index <= 26)
        return Make<CScatterWipeTransition>(index, rect);
    if (index == 39)
        return Make<CDissolveTransition>(rect);
    if (index == 40)
        return Make<CClockSweepTransition>(rect);
    if (index >= 41 && index <= 48)
        return Make<CFanSweepTransition>(index, rect);
    if (index == 49 || index == 50)
        return Make<CDoubleFanTransition>(index, rect);
    if (index == 51 || index == 52)
        return Make<CEdgeTriangleTransition>(index, rect);
    if (index == 53 || index == 54)
        return Make<CDiamondTransition>(index, rect);
    if (index == 55)
        return Make<CTwoRadiiTransition>(rect);
    if (index == 56 || index == 57)
        return Make<CTeethTransition>(index, rect);
    if (index == 58 || index == 59)
        return Make<CSlantedStripeTransition>(index, rect);
    // Only indices outside 0 to 62 reach here.
    return nullptr;
}

int CreateTransitionEffect(int kind, const TransitionSwitches& switches, const Rect& screenRect,
                           const CDisplayDib* target, CrtRandom& uiRandom) {
    int index = ChooseTransitionIndex(kind, switches, uiRandom);
    // Either side under 40 forces the instant effect; the draw above has already advanced the
    // generator all the same.
    if (screenRect.Width() < kMinTransitionSize || screenRect.Height() < kMinTransitionSize) {
        index = 0;
    }
    // Under the lock, so the runner (which looks the effect up under it on every
    // pass) never steps an effect that is being replaced.
    std::lock_guard<DrawLockType> lock(DrawLock());
    // The exchange empties the slot before the delete, so no reader can load a pointer to the
    // dying effect; a null old value deletes nothing.
    delete TheTransition.CurrentTransition.exchange(nullptr);
    // Ownership passes to the raw pointer; when allocation failed it stays null, yet the chosen
    // index is still returned.
    TheTransition.CurrentTransition =
        NewTransitionEffect(index, screenRect, target, uiRandom).release();
    return index;
}

void DeleteCurrentTransition() {
    std::lock_guard<DrawLockType> lock(DrawLock());
    delete TheTransition.CurrentTransition.exchange(nullptr);
}

}  // namespace glowmere
