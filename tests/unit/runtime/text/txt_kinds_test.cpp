// The eight text effect kinds driven by hand: where each one draws at the start,
// the middle and the end of its clock, that each one ends, that blank texts never
// run, and the random kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "runtime/base/crt_random.h"
#include "runtime/base/show_clock.h"
#include "runtime/text/text_chars.h"
#include "runtime/text/text_effect_factory.h"
#include "runtime/text/txt_flying_letters_effect.h"
#include "runtime/text/txt_interlace_effect.h"
#include "runtime/text/txt_marquee_effect.h"
#include "tests/unit/runtime/text/fake_text_drawer.h"

namespace glowmere {
namespace {

using testing::FakeTextDrawer;

// StartKind sets the clock to this tick, and StepAt measures every fraction from it.
constexpr uint32_t kStartTick = 50'000;

// Sums width × height over the region's rectangles, widened to long long so large blocks cannot
// overflow int.
long long RegionArea(const Region& r) {
    long long area = 0;
    for (const Rect& rect : r.Rects())
        area += static_cast<long long>(rect.Width()) * rect.Height();
    return area;
}

class TxtKindsTest : public ::testing::Test {
  protected:
    TxtKindsTest() : dc(target) {
        target.Create(800, 600);
        SetShowClock(&clock);
        // A fixed seed makes the random choices inside the kinds repeat from run to run.
        CrtSrand(1);
    }
    ~TxtKindsTest() override { SetShowClock(nullptr); }

    // A started effect of `kind`; placement nibbles 0 put the text at (100, 200).
    // "Hello" is 50 by 20 with the fake drawer, the area 800 by 600.
    std::unique_ptr<CTxtEffect> StartKind(int kind, int flags, const std::string& text = "Hello",
                                          int duration = 1000) {
        auto e = CreateTextEffectOfKind(kind);
        e->SetDrawer(&drawer);
        TextParams p;
        p.Kind = kind;
        p.Flags = flags;
        p.X = 100;
        p.Y = 200;
        p.Duration = duration;
        e->SetParams(p, text, "Arial");
        // The clock is set before Start because Start records the moment the effect begins.
        clock.SetTick(kStartTick);
        EXPECT_EQ(e->Start(dc, 0, 0, 800, 600, 120), 0);
        return e;
    }
    // Steps twice at the given share of `span` milliseconds, so that the kinds that
    // draw what the previous step computed show the state of this moment.
    void StepAt(CTxtEffect& e, double fraction, int span) {
        // The offset is truncated to whole milliseconds, so 0.5 of 1000 is tick 50,500.
        clock.SetTick(kStartTick + static_cast<uint32_t>(fraction * span));
        e.Step(dc);
        e.Step(dc);
    }

    FakeTextDrawer drawer;
    ManualClock clock{kStartTick};
    CDisplayDib target;
    DrawContext dc;
};

struct PositionCase {
    int kind;
    int flags;
    double fraction;
    int x, y;
};

TEST_F(TxtKindsTest, MovingKindsPositions) {
    // Move (kind 1) starts one text size away from the place: 0x2 is 50 to the right, 0x1 is 50 to
    // the left, 0x4 is 20 below, 0x8 is 20 above. Flying Text (kind 3) starts outside the area:
    // 0x2 at 800, 0x1 at −50, 0x4 at 600, 0x8 at −20. In case 0x1002, the high nibble 1 places the
    // text 5 px from the left, so it lands at X 5.
    const PositionCase cases[] = {
        // Move: the offset from the place shrinks to 0 (clip stays on the place).
        {1, 0x2, 0.0, 150, 200},
        {1, 0x2, 0.5, 123, 200},
        {1, 0x2, 1.0, 100, 200},
        {1, 0x1, 0.0, 50, 200},
        {1, 0x1, 0.5, 77, 200},
        {1, 0x1, 1.0, 100, 200},
        {1, 0x4, 0.0, 100, 220},
        {1, 0x4, 0.5, 100, 208},
        {1, 0x4, 1.0, 100, 200},
        {1, 0x8, 0.0, 100, 180},
        {1, 0x8, 0.5, 100, 192},
        {1, 0x8, 1.0, 100, 200},
        // Flying Text: from outside the area to the place.
        {3, 0x2, 0.0, 800, 200},
        {3, 0x2, 0.5, 448, 200},
        {3, 0x2, 1.0, 100, 200},
        {3, 0x1, 0.0, -50, 200},
        {3, 0x1, 0.5, 27, 200},
        {3, 0x1, 1.0, 100, 200},
        {3, 0x4, 0.0, 100, 600},
        {3, 0x4, 0.5, 100, 288},
        {3, 0x4, 1.0, 100, 200},
        {3, 0x8, 0.0, 100, -20},
        {3, 0x8, 0.25, 100, 136},
        {3, 0x8, 1.0, 100, 200},
        // Right to left onto a place at the left edge lands on that place.
        {3, 0x1002, 1.0, 5, 200},
    };
    for (const PositionCase& c : cases) {
        auto e = StartKind(c.kind, c.flags);
        StepAt(*e, c.fraction, e->Duration);
        EXPECT_EQ(e->DrawX, c.x) << "kind " << c.kind << " flags " << c.flags << " at "
                                 << c.fraction;
        EXPECT_EQ(e->DrawY, c.y) << "kind " << c.kind << " flags " << c.flags << " at "
                                 << c.fraction;
        // Only a fraction of 1.0 ends the run.
        EXPECT_EQ(e->Running, c.fraction < 1.0);
        if (c.kind == 1) {
            ASSERT_TRUE(e->ClipRegion);
            EXPECT_EQ(*e->ClipRegion, Region::FromRect(Rect::FromXYWH(100, 200, 50, 20)));
        } else {
            ASSERT_TRUE(e->ClipRegion);
            EXPECT_EQ(*e->ClipRegion, Region::FromRect(Rect::FromXYWH(c.x, c.y, 50, 20)));
        }
    }
}

TEST_F(TxtKindsTest, GlidingUncoversTheText) {
    struct Case {
        int flags;
        double fraction;
        Rect uncovered;
    };
    // Gliding keeps the text at its place and grows the clip. 0x2 opens from the right edge
    // (123..150 at half), 0x1 from the left (100..127), 0x11 from the centre (111..138). The
    // vertical cases follow the same pattern: 0x4 from the bottom, 0x8 from the top, 0x18 from the
    // centre.
    const Case cases[] = {
        {0x2, 0.0, Rect{}},
        {0x2, 0.5, Rect{123, 200, 150, 220}},
        {0x2, 1.0, Rect{100, 200, 150, 220}},
        {0x1, 0.5, Rect{100, 200, 127, 220}},
        {0x1, 1.0, Rect{100, 200, 150, 220}},
        {0x11, 0.5, Rect{111, 200, 138, 220}},  // from the centre
        {0x4, 0.5, Rect{100, 208, 150, 220}},
        {0x8, 0.5, Rect{100, 200, 150, 212}},
        {0x18, 0.5, Rect{100, 204, 150, 216}},
        {0x8, 1.0, Rect{100, 200, 150, 220}},
    };
    for (const Case& c : cases) {
        auto e = StartKind(2, c.flags);
        StepAt(*e, c.fraction, e->Duration);
        EXPECT_EQ(e->DrawX, 100);
        EXPECT_EQ(e->DrawY, 200);
        ASSERT_TRUE(e->ClipRegion);
        EXPECT_EQ(*e->ClipRegion, Region::FromRect(c.uncovered)) << c.flags << " " << c.fraction;
        // The area to repaint is exactly the uncovered part.
        EXPECT_EQ(e->UpdateRegion, *e->ClipRegion);
    }
}

TEST_F(TxtKindsTest, MarqueeRunsAcrossTheAreaInTwiceTheDuration) {
    // Flags 0x2 without position bits: the cross coordinate is X (100), as the editor
    // stores the marquee position there in both orientations.
    const PositionCase cases[] = {
        {4, 0x02, 0.0, 800, 100}, {4, 0x02, 0.5, 373, 100}, {4, 0x02, 1.0, -55, 100},
        {4, 0x11, 0.0, -50, 290}, {4, 0x11, 0.5, 377, 290}, {4, 0x11, 1.0, 805, 290},
        {4, 0x24, 0.0, 0, 600},   {4, 0x24, 0.5, 0, 288},   {4, 0x24, 1.0, 0, -25},
        {4, 0x48, 0.0, 750, -20}, {4, 0x48, 0.5, 750, 292}, {4, 0x48, 1.0, 750, 605},
        {4, 0x04, 0.5, 100, 288},
    };
    for (const PositionCase& c : cases) {
        auto e = StartKind(c.kind, c.flags);
        StepAt(*e, c.fraction, 2 * e->Duration);
        EXPECT_EQ(e->DrawX, c.x) << "flags " << c.flags << " at " << c.fraction;
        EXPECT_EQ(e->DrawY, c.y) << "flags " << c.flags << " at " << c.fraction;
        EXPECT_EQ(e->Running, c.fraction < 1.0);
    }

    // Each step repaints where the text was and where it is now.
    auto e = StartKind(4, 0x02);
    // 1000 ms is half of the 2000 ms marquee span. A single Step is used here so that the clip
    // still holds the starting rectangle.
    clock.SetTick(kStartTick + 1000);
    e->Step(dc);
    Region expected = Region::FromRect(Rect::FromXYWH(800, 100, 50, 20));
    expected.UnionRect(Rect::FromXYWH(373, 100, 50, 20));
    ASSERT_TRUE(e->ClipRegion);
    EXPECT_EQ(*e->ClipRegion, expected);
    EXPECT_EQ(e->UpdateRegion, expected);

    // A random cross position stays inside the area.
    for (uint32_t seed = 1; seed < 30; ++seed) {
        CrtSrand(seed);
        auto r = StartKind(4, 0x82);
        EXPECT_GE(r->CurY, 0);
        EXPECT_LT(r->CurY, 600 - 20);
    }
}

TEST_F(TxtKindsTest, InterlacePieceSizes) {
    struct Case {
        int flags;
        std::string text;
        int duration;
        int pieceWidth, pieceHeight, columns, rows, count;
    };
    const std::string line30(30, 'A');
    // Worked values: 1000 / 120 = 8 ticks. 50 / 4 gives strips 12 wide, and 20 / 2 gives 10 bands.
    // 300 × 40 in 2 × 2 cells gives 150 × 20 = 3000 cells. A duration shorter than one tick,
    // including zero or negative, gives one piece the size of the whole block.
    const Case cases[] = {
        // 1000 ms of 120 ms ticks: 8 ticks, 4 strips, 8 bands.
        {0x2, "Hello", 1000, 12, 20, 0, 0, 4},
        {0x1, "Hello", 1000, 50, 2, 0, 0, 10},
        // A 300 by 40 text in cells of 2 by 2.
        {0x4, line30 + "\\n" + line30, 1000, 2, 2, 150, 20, 3000},
        // Shorter than one tick: one strip, one band.
        {0x2, "Hello", 50, 50, 20, 0, 0, 1},
        {0x1, "Hello", 50, 50, 20, 0, 0, 1},
        {0x1, "Hello", 0, 50, 20, 0, 0, 1},
        {0x1, "Hello", -500, 50, 20, 0, 0, 1},
    };
    for (const Case& c : cases) {
        auto e = StartKind(5, c.flags, c.text, c.duration);
        auto& il = static_cast<CTxtInterlaceEffect&>(*e);
        EXPECT_EQ(il.PieceWidth, c.pieceWidth) << c.flags << " " << c.duration;
        EXPECT_EQ(il.PieceHeight, c.pieceHeight) << c.flags << " " << c.duration;
        EXPECT_EQ(il.Columns, c.columns);
        EXPECT_EQ(il.Rows, c.rows);
        EXPECT_EQ(il.PieceCount, c.count);
        // Pieces holds one more entry than PieceCount.
        EXPECT_EQ(il.Pieces.size(), static_cast<size_t>(c.count) + 1);
        ASSERT_TRUE(il.ClipRegion);
        EXPECT_TRUE(il.ClipRegion->IsEmpty());
        // Runs to its end whatever the duration.
        clock.SetTick(kStartTick + static_cast<uint32_t>(std::max(c.duration, 0)));
        il.Step(dc);
        EXPECT_FALSE(il.Running);
        EXPECT_EQ(*il.ClipRegion,
                  Region::FromRect(Rect::FromXYWH(100, 200, il.TextWidth, il.TextHeight)));
    }
}

TEST_F(TxtKindsTest, InterlaceRevealsPiecesAtRandom) {
    const std::string line30(30, 'A');
    struct Case {
        int flags;
        std::string text;
        int pieceArea;
    };
    // Each case's pieceArea is the pixel size of one piece, so the clip's area must be ShownCount
    // times it.
    const Case cases[] = {
        {0x2, std::string(40, 'x'), 100 * 20},  // 400 wide: strips of 100 (4 of them)
        {0x1, "Hello", 50 * 2},
        {0x4, line30 + "\\n" + line30, 2 * 2},
    };
    for (const Case& c : cases) {
        auto e = StartKind(5, c.flags, c.text, 1000);
        auto& il = static_cast<CTxtInterlaceEffect&>(*e);
        const Region block =
            Region::FromRect(Rect::FromXYWH(100, 200, il.TextWidth, il.TextHeight));
        for (double f : {0.0, 0.25, 0.5, 0.75, 0.95}) {
            StepAt(il, f, 1000);
            // Pieces may lag behind their due count, but never run ahead of it, for example at
            // most 0.5 × 4 = 2 strips at half.
            const int due = static_cast<int>(f * il.PieceCount);
            EXPECT_LE(il.ShownCount, due);
            EXPECT_EQ(RegionArea(*il.ClipRegion),
                      static_cast<long long>(il.ShownCount) * c.pieceArea)
                << c.flags << " at " << f;
            Region outside;
            // The difference with the block must be empty, so no revealed pixel lies outside the
            // text.
            outside.Combine(*il.ClipRegion, block, RegionOp::Diff);
            EXPECT_TRUE(outside.IsEmpty());
            EXPECT_TRUE(il.Running);
        }
        EXPECT_GT(il.ShownCount, 0);
        StepAt(il, 1.0, 1000);
        EXPECT_FALSE(il.Running);
        EXPECT_EQ(*il.ClipRegion, block);
    }
}

TEST_F(TxtKindsTest, TypewriterTypesOneCharacterAtATime) {
    // Ten characters over 10,000 ms gives one character per second. At 999 ms nothing shows, at
    // 1000 "0" shows, and at 5500 five characters show.
    auto e = StartKind(6, 0x0, "0123456789", 10000);
    ASSERT_TRUE(e->ClipRegion);
    EXPECT_TRUE(e->ClipRegion->IsEmpty());
    struct Step {
        uint32_t ms;
        const char* shown;
    };
    for (const Step& s : {Step{0, ""}, Step{999, ""}, Step{1000, "0"}, Step{5500, "01234"},
                          Step{9999, "012345678"}}) {
        clock.SetTick(kStartTick + s.ms);
        EXPECT_EQ(e->Step(dc), 1);
        EXPECT_EQ(e->DisplayText, s.shown) << s.ms;
        drawer.draws.clear();
        e->Draw(dc);
        ASSERT_EQ(drawer.draws.size(), 1u);
        EXPECT_EQ(drawer.draws[0].text, s.shown);
        // The box stays the full measured 100 by 20 block, however little has been typed.
        EXPECT_EQ(drawer.draws[0].box, Rect::FromXYWH(100, 200, 100, 20));
    }
    clock.SetTick(kStartTick + 10000);
    EXPECT_EQ(e->Step(dc), 0);
    EXPECT_EQ(e->DisplayText, "0123456789");
    EXPECT_EQ(*e->ClipRegion, Region::FromRect(Rect::FromXYWH(100, 200, 100, 20)));
}

TEST_F(TxtKindsTest, FlyingLettersLandOneAfterAnother) {
    // The break counts as a letter with end 0 and width 0. Ends are measured within each line, and
    // the second line is offset by 20.
    auto e = StartKind(7, 0x1, "AB\\nC", 1000);  // from the right
    auto& fl = static_cast<CTxtFlyingLettersEffect&>(*e);
    EXPECT_EQ(fl.LetterCount, 4);
    EXPECT_EQ(fl.LetterEnds, (std::vector<int>{10, 20, 0, 10}));
    EXPECT_EQ(fl.LetterWidths, (std::vector<int>{10, 10, 0, 10}));
    EXPECT_EQ(fl.LineOffsets, (std::vector<int>{0, 0, 20, 20}));
    EXPECT_EQ(fl.GetText(), "AB\\nC");

    struct Moment {
        uint32_t ms;
        int index, targetX, flyX, flyY;
    };
    // Four letters over 1000 ms gives 250 ms each. At 125 ms the first letter is halfway from 800
    // to 100, which is 450. At 250 ms the second letter starts at 800, aiming for 110. The break
    // takes 500 to 750 ms.
    const Moment moments[] = {
        {0, 0, 100, 800, 200},
        {125, 0, 100, 450, 200},
        {250, 1, 110, 800, 200},
        {875, 3, 100, 450, 210},  // the next line starts at the left edge
    };
    for (const Moment& m : moments) {
        clock.SetTick(kStartTick + m.ms);
        EXPECT_EQ(fl.Step(dc), 1);
        EXPECT_EQ(fl.LetterIndex, m.index) << m.ms;
        EXPECT_EQ(fl.TargetX, m.targetX) << m.ms;
        EXPECT_EQ(fl.FlyX, m.flyX) << m.ms;
        EXPECT_EQ(fl.FlyY, m.flyY) << m.ms;
        // The clip holds the flying letter only once it is inside the area; at X 800 it is still
        // off to the right.
        if (m.flyX < 800) {
            EXPECT_TRUE(fl.ClipRegion->Contains(m.flyX, m.flyY)) << m.ms;
        }
    }

    // The first letter shows while it flies although nothing has landed yet.
    clock.SetTick(kStartTick + 125);
    fl.Step(dc);
    drawer.draws.clear();
    fl.Draw(dc);
    // The flying letter is the second draw.
    ASSERT_EQ(drawer.draws.size(), 2u);
    EXPECT_EQ(drawer.draws[1].text, "A");
    EXPECT_EQ(drawer.draws[1].box, Rect::FromXYWH(450, 200, 10, 20));

    // A line break is not drawn as a flying letter.
    clock.SetTick(kStartTick + 500);
    fl.Step(dc);
    EXPECT_EQ(fl.LetterIndex, 2);
    drawer.draws.clear();
    fl.Draw(dc);
    ASSERT_EQ(drawer.draws.size(), 1u);
    EXPECT_EQ(drawer.draws[0].text, "AB");

    // At the end of the clock every letter stands and the run is over.
    clock.SetTick(kStartTick + 1000);
    EXPECT_EQ(fl.Step(dc), 0);
    EXPECT_FALSE(fl.Running);
    EXPECT_EQ(fl.TextWidth, 20);
    EXPECT_EQ(fl.TextHeight, 40);
    drawer.draws.clear();
    fl.Draw(dc);
    ASSERT_EQ(drawer.draws.size(), 1u);
    EXPECT_EQ(drawer.draws[0].text, "AB\nC");
    EXPECT_EQ(*fl.ClipRegion, Region::FromRect(Rect::FromXYWH(100, 200, 20, 40)));
}

TEST_F(TxtKindsTest, FlyingLettersMeasureEachLineOnceHoweverLongTheMessage) {
    struct Case {
        size_t chars;
        size_t lineLength;  // 0: one line
    };
    // Lengths of 2000 to 100,000 characters check that the effect caps at kMaxMessageChars. With
    // lineLength 79, every 80th character is a newline, so the last letter's end is 10 × (shown %
    // 80).
    for (const Case c : {Case{2000, 0}, Case{20000, 0}, Case{20000, 79}, Case{100000, 0}}) {
        std::string text;
        for (size_t i = 0; i < c.chars; ++i) {
            const bool lineEnd = c.lineLength && i % (c.lineLength + 1) == c.lineLength;
            text += lineEnd ? '\n' : static_cast<char>('a' + i % 26);
        }
        const size_t shown = std::min(c.chars, kMaxMessageChars);
        drawer.measuredChars = 0;
        auto e = StartKind(7, 0x1, text, 10000);
        auto& fl = static_cast<CTxtFlyingLettersEffect&>(*e);
        ASSERT_EQ(fl.LetterCount, static_cast<int>(shown)) << c.chars;
        EXPECT_EQ(fl.LetterEnds[shown - 1],
                  c.lineLength ? 10 * static_cast<int>(shown % 80) : 10 * static_cast<int>(shown));
        // A whole run, each step drawn (a step a second keeps the test quick).
        for (uint32_t ms = 0; fl.Step(dc); ms += 1000) {
            fl.Draw(dc);
            clock.SetTick(kStartTick + ms + 1000);
        }
        EXPECT_FALSE(fl.Running);
        // The whole block for its placement, the letters once, the whole block at
        // the end: nothing grows with the square of the message.
        EXPECT_LE(drawer.measuredChars, 3 * shown) << c.chars;
        drawer.draws.clear();
        fl.Draw(dc);
        ASSERT_EQ(drawer.draws.size(), 1u);
        EXPECT_EQ(drawer.draws[0].text, text.substr(0, shown));
    }
}

// For the first letter, 0x1 starts at the area's right edge, 800. 0x2 starts one letter width
// left, at −10. 0x4 starts one line above, at −20. 0x8 starts at 620. Combined bits take both
// coordinates.
TEST_F(TxtKindsTest, FlyingLetterStartsByDirection) {
    struct Case {
        int dir, x, y;
    };
    // First letter: target (100, 200), 10 wide; the empty block is one line (20) high.
    const Case cases[] = {
        {0x1, 800, 200},
        {0x2, -10, 200},
        {0x4, 100, -20},
        {0x5, 800, -20},
        {0x6, -10, -20},
        {0x8, 100, 620},
        {0x9, 800, 620},
        {0xA, -10, 620},
        // No direction, or two opposite sides: the letter appears at its place.
        {0x0, 100, 200},
        {0x3, 100, 200},
    };
    for (const Case& c : cases) {
        auto e = StartKind(7, c.dir, "AB", 1000);
        auto& fl = static_cast<CTxtFlyingLettersEffect&>(*e);
        clock.SetTick(kStartTick);
        fl.Step(dc);
        EXPECT_EQ(fl.FlyStartX, c.x) << c.dir;
        EXPECT_EQ(fl.FlyStartY, c.y) << c.dir;
        EXPECT_EQ(fl.FlyX, c.x) << c.dir;
        EXPECT_EQ(fl.FlyY, c.y) << c.dir;
    }
}

TEST_F(TxtKindsTest, RandomLetterDirectionsAvoidOppositeSides) {
    // 0x880F asks for random directions. The loop records each letter's direction in 10 ms steps
    // until the run ends.
    auto e = StartKind(7, 0x880F, std::string(40, 'z'), 4000);
    auto& fl = static_cast<CTxtFlyingLettersEffect&>(*e);
    EXPECT_TRUE(fl.RandomDirections);
    std::set<int> seen;
    for (uint32_t ms = 0; fl.Step(dc); ms += 10) {
        seen.insert(fl.LetterDir);
        clock.SetTick(kStartTick + ms);
    }
    // The allowed set leaves out 0, 3, 7 and 11 to 15, which are the values with no side or with
    // two opposite sides.
    const std::set<int> allowed = {1, 2, 4, 5, 6, 8, 9, 10};
    for (int d : seen)
        EXPECT_TRUE(allowed.count(d)) << d;
    EXPECT_GE(seen.size(), 5u);
}

TEST_F(TxtKindsTest, EveryKindEndsAndBlankTextsNeverRun) {
    for (int kind = 0; kind < 8; ++kind) {
        for (uint32_t seed : {1u, 7u, 99u}) {
            CrtSrand(seed);
            auto e = CreateTextEffectOfKind(kind);
            e->SetDrawer(&drawer);
            TextParams p;
            p.Kind = kind;
            // OR-ing 0xF into the kind's default flags asks for a random direction wherever the
            // kind has one.
            p.Flags = e->Flags | 0xF;  // random direction where the kind has one
            p.Duration = 2000;
            e->SetParams(p, "Hello ##DD $$SS\\nWorld", "Arial");
            clock.SetTick(kStartTick);
            e->Start(dc, 0, 0, 800, 600, 120);
            EXPECT_TRUE(e->Running);
            uint32_t ms = 0;
            // The guard stops a kind that never ends. The limit allows twice the duration, as the
            // marquee takes, plus two ticks; the check below allows only one tick over.
            while (e->Step(dc) && ms <= 2 * 2000 + 240) {
                e->Draw(dc);
                ms += 120;
                clock.SetTick(kStartTick + ms);
            }
            EXPECT_FALSE(e->Running) << "kind " << kind << " seed " << seed;
            EXPECT_LE(ms, 2u * 2000 + 120) << "kind " << kind;
            e->Draw(dc);  // the final state stays drawable
        }
        // The blanks are empty, spaces only, and spaces with a tab and a backslash-n pair. Start
        // must leave each one not running, and any draw may show only blank text.
        for (const char* blank : {"", "   ", " \t\\n "}) {
            auto e = StartKind(kind, CreateTextEffectOfKind(kind)->Flags, blank);
            EXPECT_FALSE(e->Running) << "kind " << kind;
            EXPECT_EQ(e->Step(dc), 0) << "kind " << kind;
            drawer.draws.clear();
            e->Draw(dc);
            for (const auto& d : drawer.draws)
                EXPECT_TRUE(IsBlankText(d.text));
        }
    }
}

TEST_F(TxtKindsTest, StaticTextStandsAtItsPlaceAfterOneStep) {
    auto e = StartKind(0, 0x0);
    EXPECT_EQ(e->DrawX, 100);
    EXPECT_EQ(e->DrawY, 200);
    // The static kind is already at its place after Start, and its first Step ends the run.
    EXPECT_EQ(e->Step(dc), 0);
    EXPECT_FALSE(e->Running);
    EXPECT_EQ(*e->ClipRegion, Region::FromRect(Rect::FromXYWH(100, 200, 50, 20)));
    e->DeleteFont();
    EXPECT_NE(e->Font, nullptr);  // the static kind keeps its font for later draws
}

TEST(RandomTextKind, PicksAKindAndReplacesTheFlags) {
    const int flagsFor[] = {0x8800, 0x880F, 0x880F, 0x880F, 0x8F, 0x880F, 0x8800, 0x1234};
    std::set<int> kinds;
    for (uint32_t seed = 1; seed < 200 && kinds.size() < 8; ++seed) {
        // A separate CrtRandom with the same seed predicts the draw, so ResolveTextKind must take
        // exactly one value modulo 8 from the seeded generator. The loop stops once all 8 kinds
        // have appeared or after seed 199.
        CrtRandom expected(seed);
        const int kind = expected.Next() % 8;
        CrtSrand(seed);
        TextParams record;
        record.Kind = -1;
        record.Flags = 0x1234;
        EXPECT_EQ(ResolveTextKind(record), kind);
        EXPECT_EQ(record.Kind, -1);  // chosen afresh at every showing
        // Each drawn kind replaces the flags from this table, except kind 7, whose entry 0x1234
        // leaves the record's flags as they were.
        EXPECT_EQ(record.Flags, flagsFor[kind]) << kind;
        kinds.insert(kind);
    }
    EXPECT_EQ(kinds.size(), 8u);

    // A fixed kind, even 12, which the factory refuses, is returned unchanged and keeps its flags.
    TextParams fixed;
    fixed.Kind = 3;
    fixed.Flags = 0x1234;
    EXPECT_EQ(ResolveTextKind(fixed), 3);
    EXPECT_EQ(fixed.Flags, 0x1234);
    fixed.Kind = 12;
    EXPECT_EQ(ResolveTextKind(fixed), 12);
    EXPECT_EQ(CreateTextEffectOfKind(12), nullptr);
}

}  // namespace
}  // namespace glowmere
