#include "runtime/text/txt_effect.h"

namespace glowmere {

CTxtEffect::CTxtEffect() = default;

CTxtEffect::CTxtEffect(const TextParams& params, const std::string& text,
                       const std::string& faceName) {
    SetParams(params, text, faceName);
}

CTxtEffect::~CTxtEffect() = default;

void CTxtEffect::SetParams(const TextParams& params, const std::string& text,
                           const std::string& faceName) {
    std::string t;
    t.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            t += '\n';
            ++i;
        } else {
            t += text[i];
        }
    }
    Text = t;
    DisplayText = t;
    FaceName = faceName;
    static_cast<TextParams&>(*this) = params;
}

}  // namespace glowmere
