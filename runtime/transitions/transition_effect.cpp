/*
 * Holds the shared base of every effect: a process-wide count of live effects, sizes clamped at
 * zero, painting around a hole, and the clocked step. The first ClockedStep marks the effect
 * running, runs Prepare and starts EffectClock; each step then turns the clock's progress into
 * geometry through ApplyProgress.
 */
#include "runtime/transitions/transition_effect.h"

#include <algorithm>

#include "runtime/transitions/effect_clock.h"

namespace glowmere {
namespace {

std::atomic<int> g_live_effects{0};

}  // namespace

CTransitionEffect::CTransitionEffect(int index, const glowmere::Rect& rect)
    : Rect(rect), index_(index) {
    g_live_effects.fetch_add(1);
}

CTransitionEffect::~CTransitionEffect() {
    CTransitionEffect::Reset();
    g_live_effects.fetch_sub(1);
}

void CTransitionEffect::Reset() {
    Region.Clear();
    Running = 0;
}

int CTransitionEffect::W() const {
    return std::max(0, Rect.Width());
}
int CTransitionEffect::H() const {
    return std::max(0, Rect.Height());
}

void CTransitionEffect::PaintUnder(DrawContext& dc, const CDisplayDib& under,
                                   const CDisplayDib& over, const glowmere::Rect& hole) const {
    const int w = W();
    const int h = H();
    const glowmere::Rect cut = hole.Intersect(glowmere::Rect{0, 0, w, h});
    // With nothing cut, or an over bitmap smaller than the area, the hole's copy may not cover
    // every pixel, so all of under is painted.
    if (cut.IsEmpty() || over.GetWidth() < w || over.GetHeight() < h) {
        PaintSame(dc, under, 0, 0, w, h);
        return;
    }
    // Four bands around the cut; e.g. cut (10, 5, 30, 25) in 100 x 50: rows 0 to 4, then columns 0
    // to 9 and 30 to 99 of rows 5 to 24, then rows 25 to 49.
    PaintSame(dc, under, 0, 0, w, cut.top);
    PaintSame(dc, under, 0, cut.top, cut.left, cut.Height());
    PaintSame(dc, under, cut.right, cut.top, w - cut.right, cut.Height());
    PaintSame(dc, under, 0, cut.bottom, w, h - cut.bottom);
}

int CTransitionEffect::LiveCount() {
    return g_live_effects.load();
}

int CTransitionEffect::ReadClock(double& p) {
    if (!Running) {
        Running = 1;
        Prepare();
        // The starting call's result is ignored: an effect always takes two steps.
        EffectClock(p, 1, Duration * 1000.0, Total());
        return 0;
    }
    return EffectClock(p, 0, 0.0, 0.0);
}

int CTransitionEffect::ClockedStep() {
    double p = 0.0;
    const int finished = ReadClock(p);
    // Applied on the finishing step too, so the last frame shows the end value.
    ApplyProgress(p);
    if (finished) {
        Running = 0;
        OnClockFinished();
    }
    return Running;
}

}  // namespace glowmere
