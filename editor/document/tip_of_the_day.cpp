#include "editor/document/tip_of_the_day.h"

#include "editor/document/editor_strings.h"
#include "runtime/text/text_chars.h"

namespace glowmere {

WrappedTip WrapTipText(const std::string& text) {
    WrappedTip tip;
    int line = 0;
    int width = 0;
    bool anyWord = false;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end;
        anyWord = true;
        const int length = static_cast<int>(CharCount(word));
        // The width keeps growing past a dropped word, so nothing after it fits either.
        width += length + 1;
        if (width < kTipWrapLimit) {
            tip.Lines[line] += word + " ";
        } else if (line < kTipLineCount - 1) {
            ++line;
            width = length + 1;
            tip.Lines[line] += word + " ";
        }
    }
    tip.LineCount = anyWord ? line + 1 : 0;
    return tip;
}

std::string TipText(int index) {
    if (index >= 0 && index < kTipCount) {
        const std::string& text = LoadEditorString(EditorString::FirstTip, index);
        if (!text.empty())
            return text;
    }
    return "Glowmere is an easy tool to create your screen saver." + std::string(18, ' ');
}

int ChooseNextTip(int tipCount, int lastTip, const std::function<int(int)>& random) {
    if (tipCount <= 0)
        return -1;
    if (tipCount == 1)
        return 0;
    if (lastTip < 0 || lastTip >= tipCount)
        return random(tipCount);
    // Drawing among the others directly gives what drawing until a different one
    // comes up gives, without a loop.
    const int drawn = random(tipCount - 1);
    return drawn >= lastTip ? drawn + 1 : drawn;
}

}  // namespace glowmere
