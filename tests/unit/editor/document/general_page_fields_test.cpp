// The General page's fields without a window: a change in any one of the eleven
// writes them all, no change writes nothing; the cursor option's enabling rule;
// the footer font as the chooser gets it and as it comes back.
#include <gtest/gtest.h>

#include <functional>

#include "editor/document/font_style.h"
#include "editor/document/general_page_fields.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"

namespace glowmere {
namespace {

// Each case starts from a fresh document so no earlier change leaks into it. It changes one field
// of the read-back copy and expects three things: the write reports a change, a re-read equals all
// eleven fields, and writing the same fields again reports nothing.
TEST(GeneralPageFieldsTest, AnyOneFieldChangedWritesAllEleven) {
    using Change = std::function<void(GeneralPageFields&)>;
    // Each value has to differ from what the fresh document already holds, or that case's first
    // EXPECT_TRUE fails.
    const std::pair<const char*, Change> changes[] = {
        {"SaverName", [](GeneralPageFields& f) { f.SaverName = "Beach"; }},
        {"Author", [](GeneralPageFields& f) { f.Author = "Ann"; }},
        {"Description", [](GeneralPageFields& f) { f.Description = "Waves\r\nand sand"; }},
        {"FooterText", [](GeneralPageFields& f) { f.FooterText = "$$TIME"; }},
        {"ExitCondition", [](GeneralPageFields& f) { f.ExitCondition = 4; }},
        {"ShowCursor", [](GeneralPageFields& f) { f.ShowCursor = 1; }},
        {"FooterColor", [](GeneralPageFields& f) { f.FooterColor = 0x00FF00; }},
        {"FooterStyle", [](GeneralPageFields& f) { f.FooterStyle = 6; }},
        {"FooterCharset", [](GeneralPageFields& f) { f.FooterCharset = 0; }},
        {"FooterHeight", [](GeneralPageFields& f) { f.FooterHeight = -40; }},
        {"FooterFace", [](GeneralPageFields& f) { f.FooterFace = "arial"; }},
    };
    ScriptedDialogService dialogs;
    for (const auto& [name, change] : changes) {
        CKwelDoc doc(dialogs);
        // SaverName starts as "Old" so that the SaverName case's "Beach" is a real change.
        doc.Strings[SaverName] = "Old";
        GeneralPageFields fields = ReadGeneralFields(doc);
        change(fields);
        EXPECT_TRUE(WriteGeneralFields(fields, doc)) << name;
        // Whole-struct equality, so a write that drops any one of the eleven fields fails here.
        EXPECT_EQ(ReadGeneralFields(doc), fields) << name;
        // The second write compares against what the first one stored; it must find no difference.
        EXPECT_FALSE(WriteGeneralFields(fields, doc)) << name;
    }
}

TEST(GeneralPageFieldsTest, NothingDifferentWritesNothing) {
    ScriptedDialogService dialogs;
    CKwelDoc doc(dialogs);
    doc.Strings[Author] = "Ann";
    const GeneralPageFields fields = ReadGeneralFields(doc);
    // A setting outside the page's eleven is changed after the read. The write must neither report
    // it nor put back the value it had when the fields were read.
    doc.Settings.PictureDelay = 9;  // not one of the page's
    EXPECT_FALSE(WriteGeneralFields(fields, doc));
    EXPECT_EQ(doc.Settings.PictureDelay, 9);
}

TEST(GeneralPageFieldsTest, TheCursorOptionNeedsAnExitThatIgnoresTheMouse) {
    // Indexed by exit condition: the cursor option is expected to be enabled for conditions 1, 3
    // and 4 and disabled for 0 and 2.
    const bool enabled[kExitConditionCount] = {false, true, false, true, true};
    for (int condition = 0; condition < kExitConditionCount; ++condition)
        EXPECT_EQ(CursorOptionEnabled(condition), enabled[condition]) << condition;
}

TEST(GeneralPageFieldsTest, FooterFontGoesOutAndComesBack) {
    GeneralPageFields fields;
    // Bold and underline are set and italic is clear, so FooterFont must give weight 700 and
    // italic false.
    fields.FooterStyle = kStyleBold | kStyleUnderline;
    fields.FooterHeight = -36;
    fields.FooterCharset = 204;
    // A 40-character face name comes out cut to 31 characters.
    fields.FooterFace = std::string(40, 'F');
    const FontSpec out = FooterFont(fields);
    EXPECT_EQ(out.weight, 700);
    EXPECT_FALSE(out.italic);
    EXPECT_TRUE(out.underline);
    EXPECT_EQ(out.height, -36);
    EXPECT_EQ(out.charset, 204);
    EXPECT_EQ(out.face, std::string(31, 'F'));
    EXPECT_EQ(out.orientation, 0);

    struct Case {
        int weight;
        bool italic;
        bool underline;
        int style;
    };
    // Weight 600 yields no bold bit while 700 and 900 yield it; italic and underline map to their
    // own bits. The same fields object is reused, and the 400 case follows a bold one yet expects
    // no bold bit, so TakeFooterFont must replace FooterStyle rather than OR bits into it.
    for (const Case c : {Case{600, false, false, 0}, Case{700, false, false, kStyleBold},
                         Case{900, true, false, kStyleBold | kStyleItalic},
                         Case{400, true, true, kStyleItalic | kStyleUnderline}}) {
        FontSpec chosen;
        chosen.face = "Liberation Serif";
        chosen.height = -20;
        chosen.charset = 0;
        chosen.weight = c.weight;
        chosen.italic = c.italic;
        chosen.underline = c.underline;
        TakeFooterFont(fields, chosen);
        // The weight in the failure message tells the four cases apart.
        EXPECT_EQ(fields.FooterStyle, c.style) << c.weight;
        EXPECT_EQ(fields.FooterHeight, -20);
        EXPECT_EQ(fields.FooterCharset, 0);
        EXPECT_EQ(fields.FooterFace, "Liberation Serif");
    }
}

}  // namespace
}  // namespace glowmere
