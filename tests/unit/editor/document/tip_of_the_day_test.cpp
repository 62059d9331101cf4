// The tip of the day without its window: how a tip wraps into the tip area's ten
// lines, the tips themselves, and which tip comes next.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "editor/document/editor_strings.h"
#include "editor/document/tip_of_the_day.h"

namespace glowmere {
namespace {

std::string Word(size_t length, char c = 'w') {
    return std::string(length, c);
}

std::vector<std::string> Lines(const WrappedTip& tip) {
    return {tip.Lines.begin(), tip.Lines.begin() + tip.LineCount};
}

struct WrapCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;  // as painted, each word followed by a blank
};

TEST(TipWrapping, Table) {
    const std::string w48 = Word(48);
    const std::string w49 = Word(49);
    const std::string w150 = Word(150, 'x');
    const std::vector<WrapCase> cases = {
        {"empty", "", {}},
        {"blanks only", "    ", {}},
        {"one word", "Hello", {"Hello "}},
        {"blanks between words collapse", "  a   b  ", {"a b "}},
        // 48 characters and their blank make 49: still under the limit of 50.
        {"a line fills to 49", w48 + " b", {w48 + " ", "b "}},
        {"two words reaching 50 wrap", Word(24) + " " + Word(24), {Word(24) + " ", Word(24) + " "}},
        // A word of 49 characters always takes a line of its own; as the first word
        // it leaves the first line empty.
        {"a long first word leaves line one empty", w49 + " end", {"", w49 + " ", "end "}},
        {"a long word after others", "a " + w49 + " b", {"a ", w49 + " ", "b "}},
        // Words longer than a line are kept whole (the painting clips them).
        {"a word of 150 characters", "start " + w150 + " end", {"start ", w150 + " ", "end "}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WrappedTip tip = WrapTipText(c.text);
        EXPECT_EQ(Lines(tip), c.lines);
        for (int i = tip.LineCount; i < kTipLineCount; ++i)
            EXPECT_TRUE(tip.Lines[static_cast<size_t>(i)].empty()) << "line " << i;
    }
}

TEST(TipWrapping, TheTenthLineDropsTheFirstWordThatDoesNotFitAndEveryWordAfterIt) {
    // Eleven words of 30 characters: one per line, so the last one finds no line;
    // the short word after it would fit on line ten but is dropped as well.
    std::string text;
    for (int i = 0; i < 11; ++i)
        text += Word(30, static_cast<char>('a' + i)) + " ";
    text += "z";
    const WrappedTip tip = WrapTipText(text);
    ASSERT_EQ(tip.LineCount, 10);
    EXPECT_EQ(tip.Lines[9], Word(30, 'j') + " ");
    for (const std::string& line : tip.Lines)
        EXPECT_EQ(line.find('k'), std::string::npos);
}

TEST(TipWrapping, WordsOfManyCharactersAreCountedByCharacterNotByte) {
    // 24 two-byte characters and a blank: 25, so two of them share a line.
    const std::string accented = [] {
        std::string s;
        for (int i = 0; i < 24; ++i)
            s += "\xC3\xA9";
        return s;
    }();
    EXPECT_EQ(WrapTipText(accented + " " + accented).LineCount, 2);
    EXPECT_EQ(WrapTipText(accented + " ab").LineCount, 1);
}

TEST(TipTexts, ThirtySixTipsWithTheirQuotesAndBlanks) {
    std::set<std::string> distinct;
    for (int i = 0; i < kTipCount; ++i) {
        const std::string tip = TipText(i);
        EXPECT_FALSE(tip.empty()) << i;
        distinct.insert(tip);
    }
    EXPECT_EQ(distinct.size(), 36u);
    EXPECT_EQ(TipText(1).substr(0, 21), "\"General information\"");
    EXPECT_NE(TipText(30).find("mark  \"Shuffle text\"."), std::string::npos);
    EXPECT_EQ(TipText(23).back(), ' ');
    EXPECT_EQ(TipText(26).back(), ' ');
    EXPECT_EQ(TipText(31),
              "You can perform a test of the screen saver at any time, without installing it. "
              "Use the 'Test' button.");
    // A tip that cannot be found gives the product's own line.
    EXPECT_EQ(TipText(kTipCount),
              "Glowmere is an easy tool to create your screen saver." + std::string(18, ' '));
    EXPECT_EQ(TipText(-1), TipText(kTipCount));
}

TEST(TipChoice, NeverTheSameTipTwiceInARow) {
    // Whatever the draws, the next tip differs from the last; with a draw that
    // always answers 0 the tips alternate between the first two.
    int last = -1;
    const auto zero = [](int) { return 0; };
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        last = ChooseNextTip(kTipCount, last, zero);
        shown.push_back(last);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 0, 1}));
    // A draw of the highest number skips over the last tip to the others' end.
    EXPECT_EQ(ChooseNextTip(kTipCount, 35, [](int n) { return n - 1; }), 34);
    EXPECT_EQ(ChooseNextTip(kTipCount, 10, [](int n) { return n - 1; }), 35);
    EXPECT_EQ(ChooseNextTip(kTipCount, 10, [](int) { return 10; }), 11);
}

TEST(TipChoice, EveryOtherTipCanCome) {
    std::set<int> reached;
    for (int draw = 0; draw < kTipCount - 1; ++draw)
        reached.insert(ChooseNextTip(kTipCount, 7, [draw](int) { return draw; }));
    EXPECT_EQ(reached.size(), static_cast<size_t>(kTipCount - 1));
    EXPECT_EQ(reached.count(7), 0u);
}

TEST(TipChoice, OneTipComesAgainAndNoTipsGiveNone) {
    // A list of one used to draw for ever waiting for a different tip.
    int draws = 0;
    const auto counting = [&draws](int) {
        ++draws;
        return 0;
    };
    EXPECT_EQ(ChooseNextTip(1, 0, counting), 0);
    EXPECT_EQ(ChooseNextTip(1, -1, counting), 0);
    EXPECT_EQ(ChooseNextTip(0, -1, counting), -1);
    EXPECT_EQ(draws, 0);
}

}  // namespace
}  // namespace glowmere
