/*
 * Holds the drawer-independent parts: holding a font request to what any drawer takes, and the
 * default per-character measurement that sums one MeasureText call per character.
 */
#include "runtime/text/text_drawer.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "runtime/text/text_chars.h"

namespace glowmere {

FontSpec ClampFontSpec(FontSpec desc) {
    desc.height = std::clamp(desc.height, -kMaxFontHeight, kMaxFontHeight);
    // The remainder keeps the sign, so -4500 becomes -900, the same angle; results lie strictly
    // between -3600 and 3600.
    desc.orientation %= 3600;
    return desc;
}

std::vector<int> TextDrawer::CharacterEnds(const TextFont& font, std::string_view line) {
    const std::vector<size_t> starts = CharStarts(line);
    std::vector<int> ends;
    ends.reserve(starts.size());
    int64_t x = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t end = i + 1 < starts.size() ? starts[i + 1] : line.size();
        x += MeasureText(font, line.substr(starts[i], end - starts[i])).width;
        // The running sum is kept in 64 bits and capped at the int maximum, so a long line of wide
        // characters cannot overflow the entries.
        ends.push_back(static_cast<int>(std::min<int64_t>(x, std::numeric_limits<int>::max())));
    }
    return ends;
}

}  // namespace glowmere
