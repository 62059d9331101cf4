// CTxtLetterEffect: the base of the two kinds that work letter by letter. They keep
// the message in their own field, exactly as given.
#pragma once

#include <string>

#include "runtime/text/txt_effect.h"

namespace glowmere {

class CTxtLetterEffect : public CTxtEffect {
  public:
    // The text is kept unchanged (no line breaks made, no tokens expanded); the
    // other parameters are set as the base sets them.
    void SetParams(const TextParams& params, const std::string& text,
                   const std::string& faceName) override;
    void SetText(const std::string& text) override { LetterText = text; }
    std::string GetText() const override { return LetterText; }

    // Makes the font as CreateTextFont does and measures the whole message (tokens
    // at the fixed time), returning its size without storing it.
    TextSize CreateLetterFont(DrawContext& dc);

    std::string LetterText;

  protected:
    CTxtLetterEffect() = default;
    // The message as it is shown: its backslash-n pairs as line breaks.
    std::string ShownLetterText() const;
};

}  // namespace glowmere
