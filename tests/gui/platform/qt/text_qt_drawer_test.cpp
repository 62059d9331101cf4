// The Qt text drawer and locale: real fonts through fontconfig, the logical height
// rules, measuring, and a real render into a bitmap that stays inside its box and
// its clip region.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLocale>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/qt/qt_date_locale.h"
#include "platform/qt/qt_text_drawer.h"
#include "platform/qt/qt_text_services.h"
#include "runtime/text/date_time_tokens.h"
#include "runtime/text/text_chars.h"
#include "runtime/text/txt_static_effect.h"
#include "tests/support/qt_app.h"

namespace glowmere {
namespace {

// Pixels that are not the black background, inside and outside a region.
struct LitCount {
    int inside = 0;
    int outside = 0;
    bool opaque = true;
};

// Every pixel is checked once. A pixel is lit when any of its low 24 bits is set, so the alpha
// byte alone never lights it; a lit pixel is then tallied inside or outside according to
// Region::Contains. Example: 0xFF000000 is unlit and keeps opaque true, while 0x00FFFFFF is lit
// and clears opaque.
LitCount CountLit(const CDisplayDib& dib, const Region& allowed) {
    LitCount c;
    for (int y = 0; y < dib.GetHeight(); ++y) {
        for (int x = 0; x < dib.GetWidth(); ++x) {
            const uint32_t p = dib.GetPixel(x, y);
            if ((p >> 24) != 0xFF)
                c.opaque = false;
            if ((p & 0xFFFFFF) == 0)
                continue;
            (allowed.Contains(x, y) ? c.inside : c.outside)++;
        }
    }
    return c;
}

class QtTextDrawerTest : public ::testing::Test {
  protected:
    // Fonts need a GUI application; without a display it runs offscreen.
    void SetUp() override {
        // A platform chosen by whoever runs the tests is kept; offscreen is only the fallback, and
        // it has to be in the environment before the application is made, because Qt reads it
        // then.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        testing::EnsureQApplication();
    }
    QtTextDrawer drawer;
};

TEST_F(QtTextDrawerTest, ArialResolvesToAMetricCompatibleFace) {
    FontSpec desc;
    desc.face = "Arial";
    auto font = drawer.CreateFont(desc);
    const auto& qt = static_cast<const QtTextFont&>(*font);
    // QFontInfo reports the face fontconfig actually matched, not the one asked for, so this check
    // depends on Liberation Sans being installed.
    EXPECT_EQ(QFontInfo(qt.GetQFont()).family(), QStringLiteral("Liberation Sans"));
}

TEST_F(QtTextDrawerTest, NegativeHeightIsTheCharacterHeightPositiveTheCell) {
    FontSpec desc;
    // A negative height asks for the character height: its magnitude becomes the pixel size and
    // the leading comes on top. If LineHeight were 34, InternalLeading would have to be 34 - 29 =
    // 5.
    desc.height = -29;
    auto character = drawer.CreateFont(desc);
    const auto& c = static_cast<const QtTextFont&>(*character);
    EXPECT_EQ(c.GetQFont().pixelSize(), 29);
    EXPECT_GT(c.LineHeight(), 29);
    EXPECT_EQ(c.InternalLeading(), c.LineHeight() - 29);

    // A positive height is the whole cell: the line lands within a pixel of 32 and the pixel size
    // shrinks below it to leave room for the leading.
    desc.height = 32;
    auto cell = drawer.CreateFont(desc);
    EXPECT_NEAR(cell->LineHeight(), 32, 1);
    EXPECT_LT(static_cast<const QtTextFont&>(*cell).GetQFont().pixelSize(), 32);

    // Absurd heights from a file stay drawable.
    desc.height = -2'000'000'000;
    // The pixel size is clamped to kMaxPixelHeight, so a height read from a file cannot ask Qt for
    // a font it cannot draw.
    auto huge = drawer.CreateFont(desc);
    EXPECT_EQ(static_cast<const QtTextFont&>(*huge).GetQFont().pixelSize(),
              QtTextDrawer::kMaxPixelHeight);
}

TEST_F(QtTextDrawerTest, MeasuresLinesWithoutPrefixProcessing) {
    auto font = drawer.CreateFont(FontSpec{});
    const TextSize hello = drawer.MeasureText(*font, "Hello");
    const TextSize world = drawer.MeasureText(*font, "World!!");
    // Several lines measure as wide as the widest line and as tall as LineHeight times the line
    // count; "\r\n" must count the same as "\n".
    const TextSize both = drawer.MeasureText(*font, "Hello\nWorld!!");
    EXPECT_GT(hello.width, 0);
    EXPECT_EQ(hello.height, font->LineHeight());
    EXPECT_EQ(both.width, std::max(hello.width, world.width));
    EXPECT_EQ(both.height, 2 * font->LineHeight());
    EXPECT_EQ(drawer.MeasureText(*font, "Hello\r\nWorld!!"), both);
    // "&" is drawn as itself, so it takes room.
    EXPECT_GT(drawer.MeasureText(*font, "&File").width, drawer.MeasureText(*font, "File").width);
    // Empty text is still one line high, with no width.
    EXPECT_EQ(drawer.MeasureText(*font, ""), (TextSize{0, font->LineHeight()}));
}

// A measured line holds its letters whole: drawn with room to spare below, no ink
// of g, j, p, q or y reaches past the line's height, whatever the face, weight and
// size. A text placed by that height against the bottom edge keeps its tails.
TEST_F(QtTextDrawerTest, DescendersStayWithinTheMeasuredLine) {
    const std::string text = "gjpqy gyp";
    for (const char* face : {"Arial", "Times New Roman", "Courier New", "Verdana"}) {
        for (const int weight : {400, 700}) {
            for (int pixels = 8; pixels <= 120; ++pixels) {
                FontSpec desc;
                desc.face = face;
                desc.weight = weight;
                desc.height = -pixels;
                auto font = drawer.CreateFont(desc);
                const TextSize size = drawer.MeasureText(*font, text);
                CDisplayDib target;
                // The bitmap is `pixels` rows taller than the measured line, so ink spilling below
                // the line lands in rows the scan can see instead of being cut off by the bitmap's
                // edge.
                ASSERT_TRUE(target.Create(size.width + 10, size.height + pixels));
                DrawContext dc(target);
                drawer.DrawText(dc, *font, text,
                                Rect::FromXYWH(5, 0, size.width, target.GetHeight()), 0xFFFFFF);
                // Holds the last row with any lit pixel; it stays -1 when nothing is drawn, which
                // also passes.
                int lowest = -1;
                for (int y = 0; y < target.GetHeight(); ++y) {
                    for (int x = 0; x < target.GetWidth(); ++x) {
                        if ((target.GetPixel(x, y) & 0xFFFFFF) != 0)
                            lowest = y;
                    }
                }
                // ASSERT stops the test at the first failing face, weight and size, so one fault
                // cannot flood the output with the rest of the 904 combinations (4 faces, 2
                // weights, 113 sizes).
                ASSERT_LT(lowest, size.height)
                    << face << " " << weight << " at " << pixels << " pixels: ink in row " << lowest
                    << " of a line " << size.height << " high";
            }
        }
    }
}

TEST_F(QtTextDrawerTest, RenderStaysInsideTheBoxAndTheClip) {
    CDisplayDib target;
    ASSERT_TRUE(target.Create(320, 120));
    DrawContext dc(target);
    auto font = drawer.CreateFont(FontSpec{});
    const TextSize size = drawer.MeasureText(*font, "Hello World");
    const Rect box = Rect::FromXYWH(10, 20, size.width, size.height);
    // Only the left half of the text, and a strip elsewhere with nothing in it.
    Region clip = Region::FromRect(0, 0, 10 + size.width / 2, 120);
    // The strip lies below the box and the text cannot reach it; a pixel lit there would be a draw
    // that ignored the box.
    clip.UnionRect(Rect{0, 100, 320, 110});
    dc.SetClip(clip);
    drawer.DrawText(dc, *font, "Hello World", box, 0xFFFFFF);

    // Allowed is the box intersected with the clip. With the clip ending at 10 + width / 2, the
    // right half of the text has to stay dark.
    Region allowed = Region::FromRect(box);
    allowed.Combine(clip, RegionOp::And);
    const LitCount lit = CountLit(target, allowed);
    EXPECT_GT(lit.inside, 50);
    EXPECT_EQ(lit.outside, 0);
    // The drawer has to leave every alpha byte at 0xFF, including under the glyphs.
    EXPECT_TRUE(lit.opaque);
}

TEST_F(QtTextDrawerTest, TurnedCharactersStayInTheirBox) {
    CDisplayDib upright, turned;
    ASSERT_TRUE(upright.Create(200, 80));
    ASSERT_TRUE(turned.Create(200, 80));
    FontSpec desc;
    auto flat = drawer.CreateFont(desc);
    // The same text with a nonzero orientation has to give a different picture (more than 20
    // pixels unlike the upright draw) while still keeping all its ink inside the box.
    desc.orientation = 900;
    auto rotated = drawer.CreateFont(desc);
    const Rect box = Rect::FromXYWH(10, 10, 150, 40);
    DrawContext a(upright), b(turned);
    drawer.DrawText(a, *flat, "Hello", box, 0x00FFFF);
    drawer.DrawText(b, *rotated, "Hello", box, 0x00FFFF);
    const LitCount lit = CountLit(turned, Region::FromRect(box));
    EXPECT_GT(lit.inside, 20);
    EXPECT_EQ(lit.outside, 0);
    int differing = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 200; ++x)
            differing += upright.GetPixel(x, y) != turned.GetPixel(x, y);
    }
    EXPECT_GT(differing, 20);
}

// Counts what the drawer is asked to measure, through its own measuring calls.
class CountingQtDrawer : public QtTextDrawer {
  public:
    // The count is in characters, through CharCount. The base call does the real measuring, so the
    // drawing is unchanged.
    TextSize MeasureText(const TextFont& font, std::string_view text) override {
        measured += CharCount(text);
        return QtTextDrawer::MeasureText(font, text);
    }
    // Each CharacterEnds call counts as one line measured.
    std::vector<int> CharacterEnds(const TextFont& font, std::string_view line) override {
        measured += CharCount(line);
        ++lines;
        return QtTextDrawer::CharacterEnds(font, line);
    }
    size_t measured = 0;
    int lines = 0;
};

TEST_F(QtTextDrawerTest, TurnedTextMeasuresEachLineOnce) {
    CountingQtDrawer counting;
    FontSpec desc;
    desc.orientation = 450;
    auto font = counting.CreateFont(desc);
    CDisplayDib target;
    ASSERT_TRUE(target.Create(400, 200));
    DrawContext dc(target);
    const Rect box{0, 0, 400, 200};
    // One line of 5000 characters is measured once, as a whole.
    counting.DrawText(dc, *font, std::string(5000, 'm'), box, 0xFFFFFF);
    EXPECT_EQ(counting.lines, 1);
    EXPECT_EQ(counting.measured, 5000u);
    // Of 50 lines only those that can reach the box are measured, each once.
    std::string lines;
    for (int i = 0; i < 50; ++i)
        lines += std::string(99, static_cast<char>('a' + i % 26)) + "\n";
    counting.measured = 0;
    counting.lines = 0;
    counting.DrawText(dc, *font, lines, box, 0xFFFFFF);
    // This is the number of lines the box's height can hold, plus three lines of slack on each
    // side and one more. If LineHeight were 20, between 10 and 17 lines could be measured.
    const int nearBox = 200 / font->LineHeight() + 2 * 3 + 1;
    EXPECT_GE(counting.lines, 200 / font->LineHeight());
    EXPECT_LE(counting.lines, nearBox);
    // Every line is 99 characters, since the newline is not passed. An exact 99 per line means no
    // line is measured twice and no whole-text measurement is added.
    EXPECT_EQ(counting.measured, 99u * static_cast<size_t>(counting.lines));
    EXPECT_GT(CountLit(target, Region::FromRect(0, 0, 400, 200)).inside, 50);

    // A character lands where the line measured up to it ends, as the letter
    // effects place it.
    auto flat = drawer.CreateFont(FontSpec{});
    // There is one end per character, each equal to the width of the text up to and including it.
    // Pairs such as "AV" and "fi" therefore sit where a measured prefix would put them.
    const std::vector<int> ends = drawer.CharacterEnds(*flat, "AVAWAY. fi");
    ASSERT_EQ(ends.size(), 10u);
    for (size_t i = 0; i < ends.size(); ++i)
        EXPECT_EQ(ends[i],
                  drawer.MeasureText(*flat, std::string("AVAWAY. fi").substr(0, i + 1)).width)
            << i;
}

TEST_F(QtTextDrawerTest, ExtremeHeightsAndOrientationsDrawSafely) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    CDisplayDib target;
    ASSERT_TRUE(target.Create(300, 100));
    DrawContext dc(target);
    // As the footer settings ask for them, straight from the file.
    for (auto [height, orientation] :
         {std::pair{kMin, 0}, {-29, kMin}, {kMin, kMin}, {kMax, kMax}}) {
        FontSpec desc;
        desc.height = height;
        desc.orientation = orientation;
        auto font = drawer.CreateFont(desc);
        const auto& qt = static_cast<const QtTextFont&>(*font);
        // Whatever was asked, the pixel size ends up in 1..kMaxPixelHeight and the orientation's
        // magnitude below 3600.
        EXPECT_LE(qt.GetQFont().pixelSize(), QtTextDrawer::kMaxPixelHeight);
        EXPECT_GT(qt.GetQFont().pixelSize(), 0);
        EXPECT_LT(std::abs(qt.Orientation()), 3600);
        const Rect box{10, 10, 290, 90};
        drawer.DrawText(dc, *font, "Hi", box, 0xFFFFFF);
        // The bitmap is shared by all four draws, so ink from any of them outside the box fails
        // this check.
        EXPECT_EQ(CountLit(target, Region::FromRect(box)).outside, 0)
            << height << " " << orientation;
    }
}

TEST_F(QtTextDrawerTest, AStaticMessageDrawnThroughTheQtDrawer) {
    // The effect needs the Qt text services; they are removed again at the end so later tests
    // start without them.
    InstallQtTextServices();
    CDisplayDib target;
    ASSERT_TRUE(target.Create(400, 200));
    DrawContext dc(target);
    CTxtStaticEffect e;
    e.SetDrawer(&drawer);
    TextParams p;
    p.Kind = 0;
    p.Flags = 0;
    p.X = 30;
    p.Y = 40;
    p.Color = 0x0000FF;  // red
    e.SetParams(p, "Glow\\nmere", "Arial");
    e.Start(dc, 0, 0, 400, 200, 120);
    EXPECT_EQ(e.Step(dc), 0);
    e.Draw(dc);
    // The allowed area starts at the effect's X and Y and spans the size the effect measured for
    // its text.
    const Region box = Region::FromRect(Rect::FromXYWH(30, 40, e.TextWidth, e.TextHeight));
    const LitCount lit = CountLit(target, box);
    EXPECT_GT(lit.inside, 50);
    EXPECT_EQ(lit.outside, 0);
    EXPECT_TRUE(lit.opaque);
    // Red text: some pixel carries red and nothing else.
    bool red = false;
    // The colour given as 0x0000FF has to come out as the opaque pixel 0xFFFF0000, so the bytes
    // are reordered on the way to the bitmap.
    for (int y = 40; y < 40 + e.TextHeight && !red; ++y) {
        for (int x = 30; x < 30 + e.TextWidth; ++x)
            red |= target.GetPixel(x, y) == 0xFFFF0000u;
    }
    EXPECT_TRUE(red);
    RemoveQtTextServices();
}

TEST_F(QtTextDrawerTest, LocaleNamesAndFormatsComeFromQLocale) {
    const QtDateLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(english.DayName(1), "Monday");
    EXPECT_EQ(english.DayName(7), "Sunday");
    EXPECT_EQ(english.AbbrevMonthName(12), "Dec");
    EXPECT_EQ(english.MorningDesignator(), "AM");
    EXPECT_EQ(english.AfternoonDesignator(), "PM");
    std::tm t{};
    // The std::tm counts years from 1900 and months from zero, so this is 5 January 2004,
    // 15:07:09.
    t.tm_year = 104;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 15;
    t.tm_min = 7;
    t.tm_sec = 9;
    const std::string time = english.FormatTime(t);
    // The time is in 12-hour form with its designator, and carries no zone name.
    EXPECT_NE(time.find("3:07:09"), std::string::npos) << time;
    EXPECT_NE(time.find("PM"), std::string::npos) << time;
    EXPECT_EQ(time.find("UTC"), std::string::npos) << time;

    const QtDateLocale german(QLocale(QLocale::German, QLocale::Germany));
    // SetDateLocale sets a global. It is reset to nullptr before `german` goes out of scope, so
    // nothing is left pointing at it and later tests do not see German names.
    SetDateLocale(&german);
    // Day 4 makes the date 4 January 2004, a Sunday, so the expected names are "Sonntag" and
    // "Januar".
    t.tm_mday = 4;
    EXPECT_EQ(ExpandDateTimeTokens("##DDDD, ##D. ##MMMM ##YYYY", false, t),
              "Sonntag, 4. Januar 2004");
    SetDateLocale(nullptr);
}

}  // namespace
}  // namespace glowmere
