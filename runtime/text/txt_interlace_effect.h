// Kind 5, Text Interlace: the text is revealed piece by piece at random, in
// vertical strips, horizontal bands or small cells.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/text/txt_effect.h"

namespace glowmere {

class CTxtInterlaceEffect : public CTxtEffect {
  public:
    static constexpr int kKind = 5;
    static constexpr int kDefaultFlags = 0x8802;
    // The cell pattern grows its cells until it has no more than this many.
    static constexpr int kMaxCells = 6000;

    CTxtInterlaceEffect();
    void SetDefaultFlags() override { Flags = kDefaultFlags; }
    int Start(DrawContext& dc, int left, int top, int right, int bottom, int tickMs) override;
    void ResetRegion() override;
    int Step(DrawContext& dc) override;

    // One "shown" flag per piece, plus one.
    std::vector<uint8_t> Pieces;
    int PieceCount = 0;
    int ShownCount = 0;
    // Strip width, band height, or the cell size of the points pattern.
    int PieceWidth = 0;
    int PieceHeight = 0;
    int Columns = 0;
    int Rows = 0;

  private:
    bool Strips() const { return (MotionFlags & 0x2) != 0; }
    bool Bands() const { return !Strips() && (MotionFlags & 0x1) != 0; }
    Rect PieceRect(int index) const;
    // A piece not shown yet at or after `index` as the pattern moves on (the following
    // strips or bands; the same row's following cells); -1 when there is none.
    int NextHiddenPiece(int index) const;
};

}  // namespace glowmere
