// CTransitionEffect: what every transition effect shares. An effect leads from
// the picture on screen (the source) to the next one (the target): its Step runs
// on the runner thread every 70 ms and moves the effect on by EffectClock, its
// Draw paints the present frame in the show window's repaint. Both run under
// DrawLock, so what Step writes (Progress, X, Y, sizes, Region) Draw reads safely.
#pragma once

#include <atomic>

#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/geometry.h"
#include "runtime/graphics/region.h"

namespace glowmere {

// The number of effect indices the factory draws from.
constexpr int kTransitionCount = 63;

class CTransitionEffect {
  public:
    CTransitionEffect(int index, const glowmere::Rect& rect);
    CTransitionEffect(const CTransitionEffect&) = delete;
    CTransitionEffect& operator=(const CTransitionEffect&) = delete;
    virtual ~CTransitionEffect();

    // Advances the effect by the clock; nonzero while it runs, 0 once it has ended.
    virtual int Step() = 0;
    // Paints the W x H frame of the present state into `dc` from (0, 0). `source`
    // and `target` are full-size and never changed.
    virtual void Draw(DrawContext& dc, const CDisplayDib& source, const CDisplayDib& target) = 0;
    // Forgets Region and clears Running.
    virtual void Reset();

    // The parts of the clocked step (see ClockedStep), public so that a frame of
    // any moment can be composed without the clock (tests, the strip tool).
    // The clock's end value for this effect (a width, a height, 1, ...).
    virtual double Total() const { return 1.0; }
    // Fixed values computed once, by the first step.
    virtual void Prepare() {}
    // Sets Progress and the positions, sizes or region that follow from it.
    virtual void ApplyProgress(double p) { Progress = p; }

    int Index() const { return index_; }
    // Width and height of Rect (never negative).
    int W() const;
    int H() const;

    // Effects alive in the process; lets the owner and the tests see that an
    // effect was really deleted.
    static int LiveCount();

    std::atomic<int> Active{0};   // set by the owner once Duration is set
    std::atomic<int> Running{0};  // set by the first Step, cleared when the clock ends
    int Duration = 5;             // seconds
    double Progress = 0.0;        // the clock's last output, 0 to Total()
    glowmere::Rect Rect;          // the show window's rectangle; only its size counts
    int X = 0;
    int Y = 0;
    glowmere::Region Region;  // clip of the region effects

  protected:
    // The clock's part of a step: the first call sets Running, calls Prepare and
    // starts the clock with Duration seconds and Total(); later calls read the
    // clock. Writes the progress to `p` (on the starting call too, so a Duration
    // of 0 gives the end at once) and returns 1 once the clock has finished,
    // never on the starting call.
    int ReadClock(double& p);
    // The common step: ReadClock, then ApplyProgress; when the clock has finished
    // Running is cleared and OnClockFinished runs. Returns Running.
    int ClockedStep();
    virtual void OnClockFinished() {}

    // One copy of a bitmap's rectangle (sx, sy, sw, sh) into (x, y, w, h) of
    // `dc`, stretched when the sizes differ; parts outside either bitmap are cut.
    static void Paint(DrawContext& dc, const CDisplayDib& bmp, int x, int y, int w, int h, int sx,
                      int sy, int sw, int sh) {
        dc.StretchCopy(x, y, w, h, bmp, sx, sy, sw, sh);
    }
    // The same rectangle of the bitmap, in place.
    static void PaintSame(DrawContext& dc, const CDisplayDib& bmp, int x, int y, int w, int h) {
        dc.StretchCopy(x, y, w, h, bmp, x, y, w, h);
    }
    // The whole W x H area of the bitmap into (x, y, w, h).
    void PaintFrom(DrawContext& dc, const CDisplayDib& bmp, int x, int y, int w, int h) const {
        dc.StretchCopy(x, y, w, h, bmp, 0, 0, W(), H());
    }
    // Paints `under` in place over the whole area when the next call, a copy of
    // `over` into `hole`, is about to cover part of it. When `over` holds the
    // whole area that copy paints every pixel of `hole`, so the part under it is
    // left out: the frame is the same, at less cost.
    void PaintUnder(DrawContext& dc, const CDisplayDib& under, const CDisplayDib& over,
                    const glowmere::Rect& hole) const;

  private:
    int index_;
};

}  // namespace glowmere
