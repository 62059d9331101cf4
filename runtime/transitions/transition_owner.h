// The show window's side of the transition handshake: what its transition states
// do on their ticks, what its repaint does, and what its close does.
#pragma once

#include <thread>

#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/draw_context.h"

namespace glowmere {

// Gives the current effect its Duration (seconds) and sets Active, then clears
// every handshake flag. False when there is no effect.
bool ArmTransition(int durationSeconds);

// First tick of a transition state, after CreateTransitionEffect: arms the
// effect and starts EffectRunnerThread into `runner`. The flags are cleared
// before the runner starts, so a close that follows at once is never lost.
// Without an effect no runner is started (false): the next tick creates the
// effect again, and there is never more than one runner. A runner still held
// from before is stopped and joined first. False too when no thread can be made
// for the runner: the effect is then armed but nothing steps it.
bool StartTransition(std::thread& runner, int durationSeconds);

// Later ticks: true once the repaint has completed the transition and the runner
// has left its loop; the runner is then joined, the effect deleted and the flags
// of its end cleared, so they cannot end the next transition before it starts.
bool PollTransition(std::thread& runner);

// The repaint's part, for the transition states; takes DrawLock. Draws the
// present frame of an active, stepping, incomplete effect (and sets
// TransitionFrameDrawn), else the source as it is. Once the runner reported the
// end of the current effect, copies the target into the source, sets
// TransitionComplete and draws the source. True when a frame of the effect was drawn (the whole
// window changed).
bool PaintTransition(DrawContext& dc, CDisplayDib& source, const CDisplayDib& target);

// The close: sets TransitionComplete and, when a runner exists, TransitionAbort,
// and waits for it (within one 70 ms pass). Must not be called under DrawLock.
void CloseTransition(std::thread& runner);

}  // namespace glowmere
