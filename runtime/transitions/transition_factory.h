// Choosing and creating the transition effect of the next item of the show.
#pragma once

#include <memory>

#include "runtime/base/crt_random.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/geometry.h"
#include "runtime/transitions/transition_effect.h"

namespace glowmere {

// What the next item is: a picture, a movie or a Flash animation.
enum TransitionKind : int { TransitionPicture = 0, TransitionMovie = 1, TransitionFlash = 2 };

// Whether transitions are on for each kind (the saver settings' switches).
struct TransitionSwitches {
    int PictureTransitions = 1;
    int MovieTransitions = 1;
    int FlashTransitions = 1;
};

// Below this width or height the effects' strips, cells and bands have no room
// (several would shrink to a pixel or less), so the instant effect is used
// instead. Every effect stays safe on smaller areas all the same.
constexpr int kMinTransitionSize = 40;

// The drawn index: random.Next() % 63 when transitions of `kind` are on, else 0
// (any unknown kind gives 0). The instant effect is part of the draw.
int ChooseTransitionIndex(int kind, const TransitionSwitches& switches, CrtRandom& random);

// A new effect of `index` for the area `rect`, not stored anywhere. `target` is
// the target bitmap (kept by the fold wipes), `uiRandom` the user-interface
// thread's generator (kept by the ragged wipes); both must outlive the effect.
// Null when the index is not one of the 63 or there is no memory.
std::unique_ptr<CTransitionEffect> NewTransitionEffect(int index, const Rect& rect,
                                                       const CDisplayDib* target,
                                                       CrtRandom& uiRandom);

// Picks the index for `kind`, deletes the effect CurrentTransition still holds,
// and stores a new effect of that index for `screenRect` (all under DrawLock).
// Returns the index of the effect made; CurrentTransition stays null when it
// could not be allocated. Called on the user-interface thread with its generator.
int CreateTransitionEffect(int kind, const TransitionSwitches& switches, const Rect& screenRect,
                           const CDisplayDib* target, CrtRandom& uiRandom);

// Deletes the current effect, if any (under DrawLock), leaving CurrentTransition null.
void DeleteCurrentTransition();

}  // namespace glowmere
