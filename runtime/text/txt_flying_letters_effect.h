// Kind 7, Flying letters: each character flies in from a direction to its place,
// one after another, until the whole message stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/txt_letter_effect.h"

namespace glowmere {

class CTxtFlyingLettersEffect : public CTxtLetterEffect {
  public:
    static constexpr int kKind = 7;
    static constexpr int kDefaultFlags = 0x880F;

    CTxtFlyingLettersEffect();
    void SetDefaultFlags() override { Flags = kDefaultFlags; }
    int Start(DrawContext& dc, int left, int top, int right, int bottom, int tickMs) override;
    void ResetRegion() override;
    int Step(DrawContext& dc) override;
    // Paints the characters that have landed and the one in flight.
    void Draw(DrawContext& dc) override;

    // Measures where each character of the message ends on its line, its width and
    // its line's offset, each line once; returns the number of characters.
    int BuildLetterPositions(DrawContext& dc);
    // Direction, target and start of character k's flight.
    void RandomLetterDirection(int k);

    // Per character: end of the character on its line, its width, its line's y offset.
    std::vector<int> LetterEnds;
    std::vector<int> LetterWidths;
    std::vector<int> LineOffsets;
    int LetterIndex = -1;  // the character in flight; -1 before the first step
    int LetterCount = 0;
    double LetterShare = 1.0;  // the clock's share of one character
    int LetterDir = 0;
    bool RandomDirections = false;
    std::string FlyingChar;
    int FlyStartX = 0;
    int FlyStartY = 0;
    int TargetX = 0;
    int TargetY = 0;
    int FlyX = 0;
    int FlyY = 0;

  private:
    void Finish(DrawContext& dc);
    std::string_view Letter(size_t i) const;
    // TextWidth and TextHeight of the first k characters.
    void SetLandedSize(int k);

    // The message with tokens at the fixed time, as measured, and where each of its
    // characters starts (one more entry: its end).
    std::string shown_;
    std::vector<size_t> letterStarts_;
    // Widest line among the first k characters, for k = 0 .. LetterCount.
    std::vector<int> landedWidths_;
};

}  // namespace glowmere
