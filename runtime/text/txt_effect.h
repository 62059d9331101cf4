// CTxtEffect: one text message's parameters, and the base of the eight text
// effect kinds that animate it over the show.
#pragma once

#include <string>

#include "runtime/text/text_params.h"

namespace glowmere {

// The parameter fields are the TextParams block itself, so the 56 bytes the archive
// writes are exactly what the object holds (effect.Kind, effect.Flags, ...).
class CTxtEffect : public TextParams {
public:
    CTxtEffect();
    // As the archive reader builds a message: defaults, then SetParams.
    CTxtEffect(const TextParams& params, const std::string& text, const std::string& faceName);
    virtual ~CTxtEffect();

    const TextParams& GetParams() const { return *this; }

    // The parameters in block order, then the text and the face name. The text's
    // backslash-n pairs become line breaks.
    virtual void SetParams(const TextParams& params, const std::string& text,
                           const std::string& faceName);
    virtual void SetText(const std::string& text) { Text = text; }
    virtual std::string GetText() const { return Text; }
    std::string GetFaceName() const { return FaceName; }
    void SetFaceName(const std::string& face) { FaceName = face; }

    std::string FaceName = "Arial";
    std::string Text;
    std::string DisplayText;
};

}  // namespace glowmere
