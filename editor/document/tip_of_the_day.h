// The tip of the day without its window: which tip comes next, and how a tip is
// wrapped into the lines that the tip area paints.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace glowmere {

// A line is full once its words and blanks would reach this many characters.
inline constexpr int kTipWrapLimit = 50;
inline constexpr int kTipLineCount = 10;

struct WrappedTip {
    // Each word is followed by one blank; lines past LineCount are empty.
    std::array<std::string, kTipLineCount> Lines;
    int LineCount = 0;
};

// Words go onto the current line while it stays under the limit, else onto the
// next one; on the last line a word that does not fit is dropped, and so is every
// word after it. A word longer than a line is kept whole on a line of its own.
WrappedTip WrapTipText(const std::string& text);

// The tip `index` (from 0); the product's own line for an index without a tip.
std::string TipText(int index);

// A tip drawn uniformly among those other than `lastTip`. `random(n)` answers a
// number from 0 to n - 1. With one tip that tip comes again; with none, -1.
int ChooseNextTip(int tipCount, int lastTip, const std::function<int(int)>& random);

}  // namespace glowmere
