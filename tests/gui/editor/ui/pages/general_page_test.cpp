// The General page offscreen: the cursor option follows the exit condition and
// keeps its value; the footer's font and colour reach the document; the name goes
// into the document when its field is left; the fields' limits, and a longer text
// from a project that is kept whole until the page is left.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "editor/document/font_style.h"
#include "editor/document/main_wizard_rules.h"
#include "editor/ui/pages/page1set.h"
#include "tests/gui/editor/ui/pages/page_test_support.h"

namespace glowmere {
namespace {

using testing::PageControl;

class GeneralPageTest : public testing::WizardPageTest {
  protected:
    CPage1set& Page() { return PageOf<CPage1set>(PageGeneral); }
    template <typename T>
    T* Control(int id) {
        return PageControl<T>(&Page(), id);
    }
};

TEST_F(GeneralPageTest, TheCursorOptionFollowsTheExitConditionAndKeepsItsValue) {
    Open();
    auto* combo = Control<QComboBox>(CPage1set::kExitCombo);
    auto* cursor = Control<QCheckBox>(CPage1set::kShowCursorCheck);
    ASSERT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->itemText(0), "Any Keypress or Mouse Move");
    EXPECT_EQ(combo->itemText(4), "ESC button");
    EXPECT_FALSE(cursor->isEnabled());

    combo->setCurrentIndex(1);
    ASSERT_TRUE(cursor->isEnabled());
    cursor->click();
    EXPECT_EQ(Page().Fields().ShowCursor, 1);
    EXPECT_EQ(Page().m_bModified, 1);

    const bool enabled[] = {false, true, false, true, true};
    for (int condition : {0, 2, 3, 4, 1}) {
        combo->setCurrentIndex(condition);
        EXPECT_EQ(cursor->isEnabled(), enabled[condition]) << condition;
        EXPECT_TRUE(cursor->isChecked()) << condition;
        EXPECT_EQ(Page().Fields().ShowCursor, 1) << condition;
        EXPECT_EQ(Page().Fields().ExitCondition, condition);
    }
    // The same condition again is no change.
    Page().m_bModified = 0;
    Page().OnExitConditionChanged();
    EXPECT_EQ(Page().m_bModified, 0);

    combo->setCurrentIndex(0);
    window->GatherPagesIntoDocument(true);
    EXPECT_EQ(Doc().Settings.ExitCondition, 0);
    EXPECT_EQ(Doc().Settings.ShowCursor, 1);
    EXPECT_EQ(Doc().Modified, 1);
}

TEST_F(GeneralPageTest, FooterFontAndColourAloneReachTheDocument) {
    Open();
    Doc().Settings.FooterCharset = 238;
    Doc().Strings[FooterFace] = "Liberation Serif";
    window->ScatterDocumentToPages();

    FontChoice semibold;
    semibold.font.face = "DejaVu Sans";
    semibold.font.height = -18;
    semibold.font.weight = 600;
    semibold.font.italic = true;
    semibold.font.charset = 238;
    dialogs.AnswerFont(semibold).AnswerFont(std::nullopt);
    Page().OnFont();
    Page().OnFont();  // cancelled: nothing changes
    ASSERT_EQ(dialogs.Asked().size(), 2u);
    const FontSpec& asked = dialogs.Asked()[0].font.initial;
    EXPECT_EQ(asked.face, "Liberation Serif");
    EXPECT_EQ(asked.height, -29);
    EXPECT_EQ(asked.charset, 238);
    EXPECT_EQ(asked.weight, 400);
    window->GatherPagesIntoDocument(true);
    EXPECT_EQ(Doc().Settings.FooterStyle, kStyleItalic);
    EXPECT_EQ(Doc().Settings.FooterHeight, -18);
    EXPECT_EQ(Doc().Strings[FooterFace], "DejaVu Sans");
    EXPECT_EQ(Doc().Modified, 1);

    Doc().Modified = 0;
    FontChoice bold = semibold;
    bold.font.weight = 700;
    bold.font.italic = false;
    dialogs.AnswerFont(bold).AnswerColor(RGB(10, 20, 30)).AnswerColor(std::nullopt);
    Page().OnFont();
    Page().OnColor();
    Page().OnColor();
    EXPECT_EQ(dialogs.Asked()[3].color.initial, 0xFFFFFFu);
    window->GatherPagesIntoDocument(false);
    EXPECT_EQ(Doc().Settings.FooterStyle, kStyleBold);
    EXPECT_EQ(Doc().Settings.FooterColor, static_cast<int32_t>(RGB(10, 20, 30)));
    EXPECT_EQ(Doc().Modified, 1);
}

TEST_F(GeneralPageTest, TheNameGoesIntoTheDocumentWhenItsFieldIsLeft) {
    Open();
    // A description from Windows keeps its line breaks when other fields change.
    Doc().Strings[Description] = "Waves\r\nand sand";
    window->ScatterDocumentToPages();
    auto* name = Control<QLineEdit>(CPage1set::kNameEdit);
    auto* author = Control<QLineEdit>(CPage1set::kAuthorEdit);
    name->setFocus();
    QTest::keyClicks(name, "Beach");
    EXPECT_EQ(Doc().Strings[SaverName], "");
    EXPECT_EQ(Page().Fields().SaverName, "");
    author->setFocus();
    EXPECT_EQ(Doc().Strings[SaverName], "Beach");
    // The page's own copy waits for the exchange.
    EXPECT_EQ(Page().Fields().SaverName, "");
    EXPECT_EQ(Doc().Modified, 0);
    window->GatherPagesIntoDocument(true);
    EXPECT_EQ(Page().Fields().SaverName, "Beach");
    EXPECT_EQ(Doc().Modified, 1);
    EXPECT_EQ(Doc().Strings[Description], "Waves\r\nand sand");
}

TEST_F(GeneralPageTest, FieldsTakeNoMoreThanTheirLimitsButKeepALongerProjectText) {
    Open();
    auto* name = Control<QLineEdit>(CPage1set::kNameEdit);
    auto* description = Control<QPlainTextEdit>(CPage1set::kDescriptionEdit);
    name->setFocus();
    QTest::keyClicks(name, QString(65, QLatin1Char('n')));
    EXPECT_EQ(name->text().length(), kSaverNameLimit);
    description->setFocus();
    QTest::keyClicks(description, QString(kDescriptionLimit + 3, QLatin1Char('d')));
    EXPECT_EQ(description->toPlainText().length(), kDescriptionLimit);

    // A project may carry a longer name: it shows whole and can only get shorter.
    const std::string longName(70, 'L');
    Doc().Strings[SaverName] = longName;
    window->ScatterDocumentToPages();
    EXPECT_EQ(name->text().toStdString(), longName);
    name->setFocus();
    name->end(false);
    QTest::keyClick(name, Qt::Key_X);
    EXPECT_EQ(name->text().length(), 70);
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClick(name, Qt::Key_X);
    EXPECT_EQ(name->text().length(), 69);
    // Leaving the page refuses it while it is too long.
    ASSERT_FALSE(window->ShowPage(PagePictures));
    EXPECT_EQ(window->ActivePageIndex(), PageGeneral);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].text, "Please enter no more than 60 characters.");
    EXPECT_EQ(QApplication::focusWidget(), name);
    name->setText(QString(60, QLatin1Char('L')));
    EXPECT_TRUE(window->ShowPage(PagePictures));
}

}  // namespace
}  // namespace glowmere
