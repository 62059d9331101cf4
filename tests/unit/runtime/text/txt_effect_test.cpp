// The text effect base: parameters and defaults, line breaks, serialization,
// font and measuring, placement, drawing and the effects' clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "runtime/base/crt_random.h"
#include "runtime/base/serial_archive.h"
#include "runtime/base/show_clock.h"
#include "runtime/text/text_effect_clock.h"
#include "runtime/text/text_effect_factory.h"
#include "runtime/text/txt_effect.h"
#include "tests/unit/runtime/text/fake_text_drawer.h"

namespace glowmere {
namespace {

using testing::FakeTextDrawer;

// Each test gets a fresh fake drawer, a manual clock installed as the global show clock, and an
// 800 by 600 target. The draw context is bound to the target in the initializer list, before the
// body sizes the target.
class TxtEffectTest : public ::testing::Test {
  protected:
    TxtEffectTest() : dc(target) {
        target.Create(800, 600);
        SetShowClock(&clock);
    }
    // Uninstalls the clock so the global pointer does not outlive the clock member it points at.
    ~TxtEffectTest() override { SetShowClock(nullptr); }

    FakeTextDrawer drawer;
    ManualClock clock{1000, 1073315229};
    CDisplayDib target;
    DrawContext dc;
};

TEST_F(TxtEffectTest, DefaultsOfANewMessage) {
    CTxtEffect e;
    EXPECT_EQ(e.Kind, 0);
    EXPECT_EQ(e.Flags, 1);
    EXPECT_EQ(e.Duration, 10000);
    EXPECT_EQ(e.Style, 0);
    EXPECT_EQ(e.Orientation, 0);
    EXPECT_EQ(e.Height, -29);
    EXPECT_EQ(e.Color, 0xFFFFFFu);
    EXPECT_EQ(e.Charset, 255);
    EXPECT_EQ(e.Color2, 0xFF0000u);
    EXPECT_EQ(e.X, 0);
    EXPECT_EQ(e.Y, 0);
    // OR-ing the three spare fields lets one check prove that all of them are zero.
    EXPECT_EQ(e.Spare1 | e.Spare2 | e.Spare3, 0);
    EXPECT_EQ(e.GetFaceName(), "Arial");
    EXPECT_EQ(e.GetText(), "");
    EXPECT_FALSE(e.Running);
    EXPECT_FALSE(e.Visible);

    // SetDefaults keeps kind, face and text; ResetToDefaults clears text and face.
    e.Kind = 3;
    e.Flags = 0x77;
    e.Height = 12;
    e.SetFaceName("Courier");
    e.SetText("hi");
    e.SetDefaults();
    EXPECT_EQ(e.Kind, 3);
    EXPECT_EQ(e.Flags, 1);
    EXPECT_EQ(e.Height, -29);
    EXPECT_EQ(e.GetFaceName(), "Courier");
    EXPECT_EQ(e.GetText(), "hi");
    e.ResetToDefaults();
    EXPECT_EQ(e.GetFaceName(), "Arial");
    EXPECT_EQ(e.GetText(), "");
}

// The table is indexed by kind, so the flags the factory gives kind k must equal defaults[k].
TEST_F(TxtEffectTest, EachKindHasItsNumberAndDefaultFlags) {
    const int defaults[] = {0x8800, 0x8802, 0x8802, 0x8802, 0x82, 0x8802, 0x880F, 0x880F};
    for (int kind = 0; kind < 8; ++kind) {
        auto e = CreateTextEffectOfKind(kind);
        ASSERT_TRUE(e) << kind;
        EXPECT_EQ(e->Kind, kind);
        EXPECT_EQ(e->Flags, defaults[kind]) << kind;
        // Zeroing first makes SetDefaultFlags restore the value rather than merely leave it in
        // place.
        e->Flags = 0;
        e->SetDefaultFlags();
        EXPECT_EQ(e->Flags, defaults[kind]) << kind;
        // All eight kinds report the base class name.
        EXPECT_STREQ(e->GetRuntimeClass(), "CTxtEffect");
    }
    // Only kinds 0 to 7 are made; anything outside that range yields null.
    EXPECT_EQ(CreateTextEffectOfKind(8), nullptr);
    EXPECT_EQ(CreateTextEffectOfKind(-1), nullptr);
}

TEST_F(TxtEffectTest, BackslashNShowsTwoLinesWhileTheStoredTextKeepsIt) {
    // The editor keeps the text as typed, backslash and letter included.
    CTxtEffect stored;
    // The C++ literal is a backslash followed by the letter n, not a newline character.
    stored.SetText("Hello\\nWorld");
    SerialArchive out;
    stored.Serialize(out);
    SerialArchive in(out.Data());
    CTxtEffect loaded;
    loaded.Serialize(in);
    EXPECT_EQ(loaded.GetText(), "Hello\\nWorld");

    // Handed to a kind for showing, the pair becomes a line break.
    for (int kind : {0, 5, 6, 7}) {
        auto shown = CreateTextEffectOfKind(kind);
        shown->SetDrawer(&drawer);
        shown->SetParams(loaded.GetParams(), loaded.GetText(), loaded.GetFaceName());
        // The arguments are the area origin 0,0, its size 800 by 600, and a tick of 120 ms.
        shown->Start(dc, 0, 0, 800, 600, 120);
        // Advancing by the whole duration lets the loop below drain every Step until the kind
        // reports that it is over.
        clock.Advance(static_cast<uint32_t>(shown->Duration));
        while (shown->Step(dc)) {
        }
        // "Hello" and "World" are five 10-pixel characters each, so the block is 50 wide and 2 ×
        // 20 = 40 high.
        EXPECT_EQ(shown->TextHeight, 2 * FakeTextDrawer::kLineHeight) << kind;
        EXPECT_EQ(shown->TextWidth, 5 * FakeTextDrawer::kCharWidth) << kind;
    }
    // The three-argument constructor expands the pair in Text, while GetText still returns the
    // stored form.
    CTxtEffect base(loaded.GetParams(), loaded.GetText(), loaded.GetFaceName());
    EXPECT_EQ(base.Text, "Hello\nWorld");
    // The letter kinds hand back the text exactly as they were given it.
    auto letters = CreateTextEffectOfKind(6);
    letters->SetParams(loaded.GetParams(), "Hello\\nWorld", "Arial");
    EXPECT_EQ(letters->GetText(), "Hello\\nWorld");
}

TEST_F(TxtEffectTest, SerializeWritesTheFieldsInOrderAndReadsThemBack) {
    CTxtEffect e;
    e.Kind = 5;
    e.Flags = 0x8802;
    e.X = -7;
    e.Y = 9;
    e.Spare1 = 11;
    e.Spare2 = 12;
    e.Spare3 = 13;
    e.Duration = 4000;
    e.SetFaceName("Verdana");
    e.Orientation = 900;
    e.Color = 0x123456;
    e.Height = -40;
    e.Style = 5;
    e.Charset = 0;
    e.SetText("##DD\\nx");
    e.Color2 = 0xABCDEF;

    SerialArchive out;
    e.Serialize(out);
    SerialArchive expected;
    // The field order is Kind, Flags, X, Y, the three spares, and Duration, then the face name,
    // then Orientation, Color, Height and Style.
    for (int32_t v : {5, 0x8802, -7, 9, 11, 12, 13, 4000})
        expected.WriteInt32(v);
    expected.WriteString("Verdana");
    for (int32_t v : {900, 0x123456, -40, 5})
        expected.WriteInt32(v);
    expected.WriteByte(0);  // the charset byte is always there
    expected.WriteString("##DD\\nx");
    expected.WriteUInt32(0xABCDEF);
    EXPECT_EQ(out.Data(), expected.Data());

    // Loaded into the base class: the stored kind, no expansion, no display text.
    SerialArchive in(out.Data());
    // Loading through CreateObject gives the base class, which keeps the stored Kind of 5.
    auto loaded = CTxtEffect::CreateObject();
    loaded->Serialize(in);
    // AtEnd proves the reader consumed every byte the writer produced.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(loaded->Kind, 5);
    // The whole TextParams block is compared byte for byte, so every numeric field must
    // round-trip.
    EXPECT_EQ(std::memcmp(&loaded->GetParams(), &e.GetParams(), sizeof(TextParams)), 0);
    EXPECT_EQ(loaded->GetFaceName(), "Verdana");
    EXPECT_EQ(loaded->GetText(), "##DD\\nx");
    EXPECT_EQ(loaded->DisplayText, "");

    // A record cut anywhere is refused.
    for (size_t n = 0; n < out.Data().size(); n += 7) {
        SerialArchive cut(std::span<const uint8_t>(out.Data().data(), n));
        CTxtEffect victim;
        EXPECT_THROW(victim.Serialize(cut), SerialArchiveError) << n;
    }
}

TEST_F(TxtEffectTest, FontFollowsTheParameters) {
    CTxtEffect e;
    e.SetDrawer(&drawer);
    // The fields are changed after SetParams, so CreateTextFont must read the members at the
    // moment it is called.
    e.SetParams(TextParams{}, "Hi", "Times");
    // Style 7 sets three bits, which show up as weight 700, italic and underline; Style 0 later
    // gives weight 400 and upright text.
    e.Style = 0x7;
    e.Height = 31;
    e.Orientation = 450;
    e.Charset = 2;
    e.CreateTextFont(dc);
    const FontSpec& s = drawer.lastSpec;
    EXPECT_EQ(s.face, "Times");
    EXPECT_EQ(s.height, 31);
    EXPECT_EQ(s.weight, 700);
    EXPECT_TRUE(s.italic);
    EXPECT_TRUE(s.underline);
    EXPECT_EQ(s.orientation, 450);
    EXPECT_EQ(s.charset, 2);
    e.Style = 0;
    e.CreateTextFont(dc);
    EXPECT_EQ(drawer.lastSpec.weight, 400);
    EXPECT_FALSE(drawer.lastSpec.italic);
}

TEST_F(TxtEffectTest, HeightsAndOrientationsFromFilesAreHeldToWhatCanBeDrawn) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        int height, orientation;
        int wantHeight, wantOrientation;
    };
    // Heights are clamped to ±kMaxFontHeight, and orientations are reduced modulo 3600 while
    // keeping their sign. For example, 2147483647 % 3600 = 847 and −2147483648 gives −848. The
    // minimum is written as a long long because negating INT_MIN in int would overflow.
    const Case cases[] = {
        {kMin, kMin, -kMaxFontHeight, -(2147483648LL % 3600)},
        {kMax, kMax, kMaxFontHeight, 2147483647 % 3600},
        {-29, 3600 + 450, -29, 450},
        {-kMaxFontHeight - 1, -900, -kMaxFontHeight, -900},
    };
    for (const Case& c : cases) {
        // A text record goes through the message's font request ...
        CTxtEffect e;
        e.SetDrawer(&drawer);
        TextParams p;
        p.Height = c.height;
        p.Orientation = c.orientation;
        // Flags 0x2200 centre the text, so placement does not depend on X and Y.
        p.Flags = 0x2200;
        e.SetParams(p, "Hi", "Arial");
        e.Start(dc, 0, 0, 800, 600, 120);
        e.Draw(dc);
        EXPECT_EQ(drawer.lastSpec.height, c.wantHeight) << c.height;
        EXPECT_EQ(drawer.lastSpec.orientation, c.wantOrientation) << c.orientation;
        // ... the footer's request straight through the drawer's own rule.
        FontSpec footer;
        footer.height = c.height;
        footer.orientation = c.orientation;
        // ClampFontSpec must give exactly what the message path produced for the same input.
        const FontSpec held = ClampFontSpec(footer);
        EXPECT_EQ(held.height, c.wantHeight);
        EXPECT_EQ(held.orientation, c.wantOrientation);
    }
}

TEST_F(TxtEffectTest, AMessageShowsAtMostItsFirstCharacters) {
    // The trailing marker lies past the character limit, so none of it reaches the display text.
    const std::string longText(kMaxMessageChars + 500, 'x');
    CTxtEffect e;
    e.SetDrawer(&drawer);
    TextParams p;
    p.Flags = 0x2200;
    e.SetParams(p, longText + "##YYYY", "Arial");
    e.Start(dc, 0, 0, 800, 600, 120);
    // CharCount counts characters, and here each 'x' is one byte.
    EXPECT_EQ(CharCount(e.DisplayText), kMaxMessageChars);
    e.Draw(dc);
    ASSERT_FALSE(drawer.draws.empty());
    EXPECT_EQ(drawer.draws.back().text, std::string(kMaxMessageChars, 'x'));
    EXPECT_EQ(e.GetText(), longText + "##YYYY") << "the stored text keeps everything";
}

TEST_F(TxtEffectTest, ItalicTextIsMeasuredWiderByTheInternalLeading) {
    CTxtEffect upright;
    upright.SetDrawer(&drawer);
    upright.SetParams(TextParams{}, "Hello", "Arial");
    upright.CreateTextFont(dc);
    CTxtEffect italic;
    italic.SetDrawer(&drawer);
    TextParams p;
    p.Style = 1;
    italic.SetParams(p, "Hello", "Arial");
    italic.CreateTextFont(dc);
    EXPECT_EQ(upright.TextWidth, 50);
    // Italic adds the fake font's internal leading of 4 to the width but leaves the height
    // unchanged.
    EXPECT_EQ(italic.TextWidth, 50 + 4);
    EXPECT_EQ(italic.TextHeight, upright.TextHeight);
}

// The high nibble picks the horizontal placement: 1 is 5 px from the left, 2 is centred, 4 is 5 px
// from the right. The next nibble does the same vertically. Flags 0 use X and Y as given,
// negatives included. For example, centring gives (800−50)/2 = 375 and (600−20)/2 = 290, and right
// gives 800−50−5 = 745.
TEST_F(TxtEffectTest, PlacementNibbles) {
    struct Case {
        int flags, x, y;
        int placeX, placeY;
    };
    // The text "Hello" is 50 by 20 in an 800 by 600 area.
    const Case cases[] = {
        {0x0000, 30, 40, 30, 40}, {0x0000, -30, -40, -30, -40}, {0x1100, 0, 0, 5, 5},
        {0x2200, 0, 0, 375, 290}, {0x4400, 0, 0, 745, 575},     {0x1400, 0, 0, 5, 575},
    };
    for (const Case& c : cases) {
        CTxtEffect e;
        e.SetDrawer(&drawer);
        TextParams p;
        p.Flags = c.flags;
        p.X = c.x;
        p.Y = c.y;
        e.SetParams(p, "Hello", "Arial");
        EXPECT_EQ(e.Start(dc, 0, 0, 800, 600, 120), 0);
        EXPECT_EQ(e.PlaceX, c.placeX) << std::hex << c.flags;
        EXPECT_EQ(e.PlaceY, c.placeY) << std::hex << c.flags;
        EXPECT_EQ(e.DrawX, 800);  // nothing shows until a kind moves it in
        EXPECT_TRUE(e.Running);
        EXPECT_TRUE(e.Visible);
    }
}

// Flags 0x8800 place the text at random on both axes, and it must stay at least 5 px inside: X in
// [5, 745) and Y in [5, 575).
TEST_F(TxtEffectTest, RandomPlacementKeepsFivePixelsOrFallsBackToZero) {
    for (uint32_t seed = 1; seed < 60; ++seed) {
        CrtSrand(seed);
        CTxtEffect e;
        e.SetDrawer(&drawer);
        TextParams p;
        p.Flags = 0x8800;
        e.SetParams(p, "Hello", "Arial");
        e.Start(dc, 0, 0, 800, 600, 120);
        EXPECT_GE(e.PlaceX, 5);
        EXPECT_LT(e.PlaceX, 800 - 50 - 5);
        EXPECT_GE(e.PlaceY, 5);
        EXPECT_LT(e.PlaceY, 600 - 20 - 5);
    }
    // Text wider than the area minus 10 pixels starts at 0; right-aligned text ends
    // 5 pixels from the right edge.
    CTxtEffect wide;
    wide.SetDrawer(&drawer);
    TextParams p;
    p.Flags = 0x8000;
    wide.SetParams(p, std::string(60, 'w'), "Arial");  // 600 wide
    // The area is 605 wide and 605 − 10 = 595 is less than 600, so the random placement falls back
    // to 0.
    wide.Start(dc, 0, 0, 605, 600, 120);
    EXPECT_EQ(wide.PlaceX, 0);
    p.Flags = 0x4000;
    wide.SetParams(p, std::string(60, 'w'), "Arial");
    // Right-aligned: 605 − 5 − 600 = 0, so PlaceX is 0 and the block ends at 600.
    wide.Start(dc, 0, 0, 605, 600, 120);
    EXPECT_EQ(wide.PlaceX + wide.TextWidth, 605 - 5);
}

TEST_F(TxtEffectTest, DrawUsesTheLiveTimeInTheMeasuredBlockAndItsClip) {
    // The time zone is forced to UTC so the formatted clock is the same on every machine; the
    // caller's value is saved and put back at the end.
    const char* oldTz = std::getenv("TZ");
    const std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    clock.SetSeconds(1073315229 - 6 * 3600);  // 09:07:09
    CTxtEffect e;
    e.SetDrawer(&drawer);
    TextParams p;
    p.Flags = 0;
    p.X = 10;
    p.Y = 20;
    p.Color = 0x00FF00;
    e.SetParams(p, "$$H:$$MM", "Arial");
    e.Start(dc, 0, 0, 800, 600, 120);
    // Measured at the fixed 10:58, drawn with the live 9:07.
    EXPECT_EQ(e.TextWidth, 50);
    // With flags 0, Start leaves DrawX at 800, so the test moves the text onto its place by hand.
    e.SetDrawPos(e.PlaceX, e.PlaceY);
    e.ClipRegion = Region::FromRect(0, 0, 30, 600);
    const Region callerClip = Region::FromRect(0, 0, 400, 400);
    // The recorded clip must be the effect's own 0–30 strip, not the caller's 400 by 400 region or
    // an intersection of the two.
    dc.SetClip(callerClip);
    e.Draw(dc);
    ASSERT_EQ(drawer.draws.size(), 1u);
    const auto& d = drawer.draws[0];
    EXPECT_EQ(d.text, "9:07");
    EXPECT_EQ(d.box, Rect::FromXYWH(10, 20, 50, 20));
    EXPECT_EQ(d.color, 0x00FF00u);
    ASSERT_TRUE(d.clip.has_value());
    EXPECT_EQ(*d.clip, Region::FromRect(0, 0, 30, 600));
    // The caller's own clip is back afterwards.
    ASSERT_TRUE(dc.HasClip());
    EXPECT_EQ(*dc.Clip(), callerClip);

    // Not visible: nothing is painted.
    e.Visible = false;
    e.Draw(dc);
    EXPECT_EQ(drawer.draws.size(), 1u);
    if (oldTz) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

// Without a drawer no font is created, nothing is measured (width stays 0), and Draw records
// nothing.
TEST_F(TxtEffectTest, WithoutADrawerNothingIsMadeOrDrawn) {
    CTxtEffect e;
    e.SetParams(TextParams{}, "Hello", "Arial");
    e.Start(dc, 0, 0, 800, 600, 120);
    EXPECT_EQ(e.Font, nullptr);
    EXPECT_EQ(e.TextWidth, 0);
    e.Draw(dc);
    EXPECT_EQ(drawer.fontsMade, 0);
    EXPECT_TRUE(drawer.draws.empty());
}

TEST_F(TxtEffectTest, CopiesCarryParametersButNotPlayback) {
    CTxtEffect e;
    e.SetDrawer(&drawer);
    TextParams p;
    p.Kind = 4;
    p.Color = 0x10;
    e.SetParams(p, "Hello", "Courier");
    e.Start(dc, 0, 0, 800, 600, 120);
    // A copy keeps the parameters, face and text, but has no font and is not running.
    CTxtEffect copy(e);
    EXPECT_EQ(copy.Kind, 4);
    EXPECT_EQ(copy.Color, 0x10u);
    EXPECT_EQ(copy.GetFaceName(), "Courier");
    EXPECT_EQ(copy.GetText(), "Hello");
    EXPECT_EQ(copy.Font, nullptr);
    EXPECT_FALSE(copy.Running);
}

TEST(TextEffectClock, ProgressThenExactlyTheTotal) {
    // The clock starts 256 ms below the 32-bit wrap, so the first 500 ms advance crosses zero and
    // elapsed time must survive it.
    ManualClock clock(0xFFFFFF00u);  // the run crosses the counter's wrap
    SetShowClock(&clock);
    double p = -1;
    // The starting call records the start time, overwrites the −1 with 0 and returns 0. Later
    // calls return p as elapsed / duration × total, for example 500 / 1000 × 50 = 25.
    EXPECT_EQ(TextEffectClock(p, true, 1000, 50.0), 0);
    EXPECT_EQ(p, 0.0);
    clock.Advance(500);
    EXPECT_EQ(TextEffectClock(p, false, 0, 0), 0);
    EXPECT_DOUBLE_EQ(p, 25.0);
    clock.Advance(499);
    EXPECT_EQ(TextEffectClock(p, false, 0, 0), 0);
    clock.Advance(1);
    // At exactly the duration the call returns 1 and p is the total itself, not a rounded
    // fraction; a later pause keeps it there.
    EXPECT_EQ(TextEffectClock(p, false, 0, 0), 1);
    EXPECT_EQ(p, 50.0);
    clock.Advance(3'600'000);  // a long pause
    EXPECT_EQ(TextEffectClock(p, false, 0, 0), 1);
    EXPECT_EQ(p, 50.0);
    // A duration of zero or less is over at once.
    EXPECT_EQ(TextEffectClock(p, true, 0, 7.0), 1);
    EXPECT_EQ(p, 7.0);
    EXPECT_EQ(TextEffectClock(p, true, -5, 3.0), 1);
    EXPECT_EQ(p, 3.0);
    SetShowClock(nullptr);
}

}  // namespace
}  // namespace glowmere
