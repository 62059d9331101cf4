// Kind 6, Typewriter effect: the text is typed character by character.
#pragma once

#include "runtime/text/txt_letter_effect.h"

namespace glowmere {

class CTxtTypewriterEffect : public CTxtLetterEffect {
  public:
    static constexpr int kKind = 6;
    static constexpr int kDefaultFlags = 0x880F;

    CTxtTypewriterEffect();
    void SetDefaultFlags() override { Flags = kDefaultFlags; }
    int Start(DrawContext& dc, int left, int top, int right, int bottom, int tickMs) override;
    void ResetRegion() override;
    int Step(DrawContext& dc) override;
    // Paints the characters typed so far, as the last step left them.
    void Draw(DrawContext& dc) override;
};

}  // namespace glowmere
