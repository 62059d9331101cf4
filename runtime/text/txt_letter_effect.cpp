/*
 * Keeps the message of letter-by-letter effects as given, shows it with backslash-n pairs as line
 * breaks, and makes their font and measures the whole message.
 */
#include "runtime/text/txt_letter_effect.h"

#include "runtime/text/text_chars.h"

namespace glowmere {

void CTxtLetterEffect::SetParams(const TextParams& params, const std::string& text,
                                 const std::string& faceName) {
    LetterText = text;
    FaceName = faceName;
    static_cast<TextParams&>(*this) = params;
    Padding[0] = Padding[1] = Padding[2] = 0;
}

std::string CTxtLetterEffect::ShownLetterText() const {
    return ReplaceBackslashN(LetterText);
}

TextSize CTxtLetterEffect::CreateLetterFont(DrawContext& /*dc*/) {
    // Cleared first, so without a drawer no earlier font is left.
    Font.reset();
    if (TextDrawer* drawer = GetDrawer())
        Font = drawer->CreateFont(MakeFontSpec());
    return MeasureInFont(ShownText(ShownLetterText(), true));
}

}  // namespace glowmere
