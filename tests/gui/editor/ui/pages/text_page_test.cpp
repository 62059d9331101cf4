// The text page offscreen: a two-line message with its kind and direction saved
// and reopened unchanged; the list shows tokens expanded; editing, removing, the
// keys of the list and the message field; placements typed as numbers and the
// marquee's position; values a project holds that the controls cannot show are
// kept, and opening a project asks no question afterwards; the preview plays; at
// the window's minimum size no control of any page, or of any kind, is cut;
// settings not yet applied survive an edit, and a marquee number out of sight
// never keeps the page; the page tells of its changes, and of nothing else.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>
#include <cstring>
#include <functional>

#include "editor/document/editor_commands.h"
#include "editor/document/main_wizard_rules.h"
#include "editor/ui/pages/page1set.h"
#include "editor/ui/pages/page5txt.h"
#include "editor/ui/widgets/text_preview.h"
#include "runtime/base/show_clock.h"
#include "runtime/text/date_time_tokens.h"
#include "runtime/text/txt_effect.h"
#include "tests/gui/editor/ui/pages/page_test_support.h"
#include "tests/support/poll_until.h"

namespace glowmere {
namespace {

using testing::PageControl;
using testing::ReadFileBytes;

// Builds a message straight on the CTxtEffect, without going through the page, so a test can give
// a project Kind and Flags values exactly as stored, including ones the page's controls may not be
// able to show.
std::unique_ptr<CTxtEffect> Message(const std::string& text, int kind, int flags) {
    auto message = std::make_unique<CTxtEffect>();
    message->SetText(text);
    message->Kind = kind;
    message->Flags = flags;
    return message;
}

// Whether `control` shows less than it needs: a button's or a label's text, a
// combo's current entry, a spin box's number.
bool Squeezed(QWidget* control) {
    // A combo is judged by its text rather than its size. It counts as squeezed when the current
    // entry's advance is wider than the edit-field rectangle the style computes, so a combo whose
    // arrow leaves too little room for its text is caught even if the widget meets its size hints.
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // The style returns a different edit-field rectangle for editable combos, so the option
        // has to match the combo or the width compared would be wrong.
        option.editable = combo->isEditable();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        return combo->fontMetrics().horizontalAdvance(combo->currentText()) > field.width();
    }
    // A wrapping label needs the height of its lines at its width.
    if (auto* label = qobject_cast<QLabel*>(control); label != nullptr && label->wordWrap())
        return label->height() < label->heightForWidth(label->width());
    // Buttons and labels are held to their full size hint, because anything smaller cuts their
    // text. Other widgets are only held to their minimum size hint.
    const bool text = qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control);
    const QSize least = text ? control->sizeHint() : control->minimumSizeHint();
    // Only text controls and spin boxes are judged by size. Lists, edits, the preview and any
    // other kind may shrink freely and never count as squeezed here.
    if (!text && !qobject_cast<QAbstractSpinBox*>(control))
        return false;
    // Either dimension short is enough. For example, a button whose hint is 80x24 but which was
    // laid out at 80x20 is reported.
    return control->width() < least.width() || control->height() < least.height();
}

// The controls of `page` that are cut: not wholly inside the page, or squeezed.
std::vector<std::string> CutControls(QWidget* page) {
    // Collects names rather than a count, so a failing expectation prints which controls were cut,
    // with their text.
    std::vector<std::string> cut;
    for (QWidget* child : page->findChildren<QWidget*>()) {
        // isVisibleTo judges visibility relative to the page, so controls on a page not currently
        // shown are still checked. Separate top-level windows, such as popups, are not laid out in
        // the page and are skipped.
        if (!child->isVisibleTo(page) || child->isWindow())
            continue;
        // Maps the child's top-left into page coordinates, so controls nested in inner layouts are
        // compared against the page's own rectangle.
        const QRect place(child->mapTo(page, QPoint(0, 0)), child->size());
        // A control passes only if it lies wholly inside the page and is not squeezed. Sticking
        // out on any side, or being squeezed, makes it cut.
        if (page->rect().contains(place) && !Squeezed(child))
            continue;
        // The class name, plus the visible text for buttons, labels and combos, tells apart
        // controls of the same class in the failure message.
        QString name = child->metaObject()->className();
        if (auto* button = qobject_cast<QAbstractButton*>(child))
            name += " \"" + button->text() + "\"";
        else if (auto* label = qobject_cast<QLabel*>(child))
            name += " \"" + label->text() + "\"";
        else if (auto* combo = qobject_cast<QComboBox*>(child))
            name += " \"" + combo->currentText() + "\"";
        cut.push_back(name.toStdString());
    }
    return cut;
}

// Fixture for the text page. Its helpers find the page's controls by the page's control ids and
// drive them with key and click events, so each test follows what a user would do.
class TextPageTest : public testing::WizardPageTest {
  protected:
    CPage5txt& Page() { return PageOf<CPage5txt>(PageText); }
    template <typename T>
    T* Control(int id) {
        return PageControl<T>(&Page(), id);
    }
    QListWidget* List() { return Control<QListWidget>(CPage5txt::kMessageList); }
    QPlainTextEdit* Edit() { return Control<QPlainTextEdit>(CPage5txt::kMessageEdit); }
    QPushButton* Button(int id) { return Control<QPushButton>(id); }
    QComboBox* Combo(int id) { return Control<QComboBox>(id); }
    // Gives the edit focus before typing, so the keys go through the edit's own key handling. The
    // page's Enter, Ctrl+Enter, Insert and keypad-plus behaviour depends on that.
    void Type(const QString& text) {
        Edit()->setFocus();
        QTest::keyClicks(Edit(), text);
    }
    // Types and then clicks Add, the way a user adds a message. The first test shows that the edit
    // is empty again afterwards.
    void AddMessage(const QString& text) {
        Type(text);
        Button(CPage5txt::kAddButton)->click();
    }
    // The counter reads "(current/total)" with a one-based current message, for example "(3/3)"
    // after adding three messages. It is empty when there are no messages.
    std::string Counter() { return Control<QLabel>(CPage5txt::kCounter)->text().toStdString(); }
    // The text page shown with a Marquee message whose number field is in use and
    // has been emptied by the user.
    void OpenWithEmptiedMarqueeNumber() {
        // Kind entry 4 is Marquee and marquee entry 0 is "Set Position", the one choice that
        // enables the number field.
        Open(PageText);
        AddMessage("Marquee");
        Combo(CPage5txt::kKindCombo)->setCurrentIndex(4);
        Combo(CPage5txt::kMarqueeCombo)->setCurrentIndex(0);
        auto* number = Control<QLineEdit>(CPage5txt::kMarqueeEdit);
        // The assertions stop the caller if the field is not in use or not emptied, since every
        // later step relies on that state.
        ASSERT_TRUE(number->isEnabled());
        number->setFocus();
        number->selectAll();
        // Empties the field by key events, after selecting all, the way a user would, rather than
        // by setText.
        QTest::keyClick(number, Qt::Key_Backspace);
        ASSERT_TRUE(number->text().isEmpty());
    }
    // A project whose messages are `messages`, opened with the text page shown.
    void OpenWith(std::vector<std::unique_ptr<CTxtEffect>> messages) {
        const std::string path = dir.File("messages.lvx");
        {
            CKwelDoc doc(dialogs);
            doc.Strings[SaverName] = "Messages";
            doc.Strings[Author] = "Ann";
            doc.Strings[Description] = "Line one\r\nLine two";
            // The settings are set here so later tests can check that opening and gathering keep
            // TextShuffle 0 and TextFollowsItem 1.
            doc.Settings.ExitCondition = 3;
            doc.Settings.TextShuffle = 0;
            doc.Settings.TextFollowsItem = 1;
            for (auto& message : messages)
                doc.TextEffects.push_back(std::move(message));
            testing::WriteDocument(doc, path);
        }
        // The text page is shown before the project is opened, so the messages load into the page
        // the user is looking at.
        Open(PageText);
        OpenProject(path);
    }
};

TEST_F(TextPageTest, ATwoLineMessageWithItsKindAndDirectionIsSavedAndReopenedUnchanged) {
    Open(PageText);
    Type("Hello there");
    // Ctrl+Return inserts a line break; the message-field test shows that Return alone does not.
    QTest::keyClick(Edit(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(Edit(), "It is ##DATE  ");
    EXPECT_EQ(Edit()->toPlainText(), "Hello there\nIt is ##DATE  ");
    Button(CPage5txt::kAddButton)->click();

    ASSERT_EQ(Page().Items().size(), 1u);
    const CTxtEffect& added = *Page().Items()[0];
    // The stored text holds the break as a backslash followed by n, and the two trailing spaces
    // typed after ##DATE are dropped.
    EXPECT_EQ(added.GetText(), "Hello there\\nIt is ##DATE");
    // A new message starts with Kind -1, which the kind combo shows as "Random".
    EXPECT_EQ(added.Kind, -1);
    EXPECT_EQ(added.Flags, 0x8800);
    // The list shows the text with date and time tokens expanded, so no "##" remains in the row.
    EXPECT_EQ(List()->item(0)->text().toStdString(),
              ExpandDateTimeTokens("Hello there\\nIt is ##DATE", false));
    EXPECT_EQ(List()->item(0)->text().indexOf("##"), -1);
    EXPECT_EQ(Combo(CPage5txt::kKindCombo)->currentText(), "Random");
    EXPECT_EQ(Edit()->toPlainText(), "");
    EXPECT_EQ(Counter(), "(1/1)");

    Combo(CPage5txt::kKindCombo)->setCurrentIndex(2);  // Gliding
    auto* direction = Combo(CPage5txt::kDirectionCombo);
    ASSERT_EQ(direction->count(), 5);
    direction->setCurrentIndex(1);  // Left to Right
    // The spin box works in seconds and the message stores milliseconds: 25 becomes a Duration of
    // 25000.
    Control<QSpinBox>(CPage5txt::kDurationSpin)->setValue(25);

    const std::string path = dir.File("show.lvx");
    // Scripts the save dialog's answer, so OnFileSave writes to this path without a real dialog.
    dialogs.AcceptFile(path);
    window->OnFileSave();
    ASSERT_EQ(Doc().TextEffects.size(), 1u);
    const CTxtEffect& saved = *Doc().TextEffects[0];
    EXPECT_EQ(saved.Kind, 2);
    EXPECT_EQ(saved.Flags, 0x8801);
    EXPECT_EQ(saved.Duration, 25000);
    EXPECT_EQ(saved.GetText(), "Hello there\\nIt is ##DATE");
    const std::string written = ReadFileBytes(path);
    ASSERT_FALSE(written.empty());

    // A fresh window opens it; saved again under another name, the file is the same.
    window.reset();
    Open(PageText);
    OpenProject(path);
    ASSERT_EQ(Page().Items().size(), 1u);
    EXPECT_EQ(Combo(CPage5txt::kKindCombo)->currentText(), "Gliding");
    EXPECT_EQ(Combo(CPage5txt::kDirectionCombo)->currentText(), "Left to Right");
    EXPECT_EQ(Control<QSpinBox>(CPage5txt::kDurationSpin)->value(), 25);
    EXPECT_EQ(List()->item(0)->text().indexOf("##"), -1);
    const std::string again = dir.File("again.lvx");
    dialogs.AcceptFile(again);
    window->OnFileSaveAs();
    // Identical bytes show that loading and saving again changed nothing. A Modified of 0 shows
    // the save-as left the project clean.
    EXPECT_EQ(ReadFileBytes(again), written);
    EXPECT_EQ(Doc().Modified, 0);
}

TEST_F(TextPageTest, OpeningAProjectKeepsWhatTheControlsCannotShowAndAsksNothing) {
    std::vector<std::unique_ptr<CTxtEffect>> messages;
    // Each message carries a value the controls may not be able to show. Examples are a Duration
    // of 7500 ms, which a whole-second spin box cannot hold, an X of -40 under a marquee, and an X
    // of 77 under a random kind.
    messages.push_back(Message("From the middle", 1, 0x8818));
    messages.push_back(Message("Anywhere", -1, 0x1400));
    messages.back()->X = 77;
    messages.push_back(Message("Quick", 2, 0x8802));
    messages.back()->Duration = 3000;
    messages.push_back(Message("Half seconds", 3, 0x2202));
    messages.back()->Duration = 7500;
    messages.push_back(Message("Low marquee", 4, 0x0082));
    messages.back()->X = -40;
    messages.push_back(Message("Typed", 6, 0x880F));
    // The params and texts are copied before the messages are moved into the document, since the
    // unique_ptrs are empty afterwards.
    std::vector<TextParams> before;
    std::vector<std::string> texts;
    for (const auto& message : messages) {
        before.push_back(message->GetParams());
        texts.push_back(message->GetText());
    }
    OpenWith(std::move(messages));
    ASSERT_EQ(Page().Items().size(), before.size());
    // The first message is current after opening, so the direction combo shows its direction.
    EXPECT_EQ(Combo(CPage5txt::kDirectionCombo)->currentText(), "From center vertically");

    // Every message shown in turn, then the other page, and the project gathered.
    for (int row = 0; row < List()->count(); ++row)
        List()->setCurrentRow(row);
    window->ShowPage(PageGeneral);
    window->ShowPage(PageText);
    window->GatherPagesIntoDocument(true);
    ASSERT_EQ(Doc().TextEffects.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        const CTxtEffect& now = *Doc().TextEffects[i];
        // memcmp compares every parameter field of the message at once, byte for byte, against the
        // copy taken before opening.
        EXPECT_EQ(0, std::memcmp(&now.GetParams(), &before[i], sizeof(TextParams))) << i;
        EXPECT_EQ(now.GetText(), texts[i]);
    }
    EXPECT_EQ(Doc().Settings.TextShuffle, 0);
    EXPECT_EQ(Doc().Settings.TextFollowsItem, 1);
    // Nothing was changed, so a new project asks nothing about the open one.
    EXPECT_EQ(Doc().Modified, 0);
    // Boxes() being empty means no message box appeared when starting a new project; the page is
    // then emptied.
    window->OnFileNew();
    EXPECT_TRUE(dialogs.Boxes().empty());
    EXPECT_TRUE(Page().Items().empty());
}

TEST_F(TextPageTest, AnEditShowsTheLinesAgainAndGoesToTheMessageItBeganWith) {
    Open(PageText);
    Type("Hello");
    QTest::keyClick(Edit(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(Edit(), "World");
    Button(CPage5txt::kAddButton)->click();
    AddMessage("Second");
    List()->setCurrentRow(0);

    auto* add = Button(CPage5txt::kAddButton);
    auto* edit = Button(CPage5txt::kEditButton);
    EXPECT_EQ(edit->text(), "Edit text");
    // Starting an edit loads the message back into the field with a real line break where the
    // stored text has its escaped one.
    edit->click();
    EXPECT_TRUE(Page().IsEditing());
    EXPECT_EQ(Edit()->toPlainText(), "Hello\nWorld");
    EXPECT_EQ(add->text(), "&Accept");
    EXPECT_EQ(edit->text(), "&Cancel edit");
    // While an edit is open, Remove and the kind combo are disabled, and Add and Edit are
    // relabelled to Accept and Cancel edit.
    EXPECT_FALSE(Button(CPage5txt::kRemoveButton)->isEnabled());
    EXPECT_FALSE(Combo(CPage5txt::kKindCombo)->isEnabled());

    // The list may be clicked meanwhile; the text still goes where the edit began.
    List()->setCurrentRow(1);
    Edit()->setFocus();
    // Ctrl+End puts the caret after "World", so the "!" is appended to the last line.
    QTest::keyClick(Edit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(Edit(), "!");
    add->click();
    EXPECT_FALSE(Page().IsEditing());
    EXPECT_EQ(Page().Items()[0]->GetText(), "Hello\\nWorld!");
    EXPECT_EQ(Page().Items()[1]->GetText(), "Second");
    // The list row shows the escaped break as the two characters backslash and n, not as a second
    // line.
    EXPECT_EQ(List()->item(0)->text(), "Hello\\nWorld!");
    EXPECT_EQ(add->text(), "&Add");
    EXPECT_EQ(edit->text(), "&Edit current");

    // Cancelling leaves the message as it was.
    List()->setCurrentRow(1);
    edit->click();
    QTest::keyClicks(Edit(), " changed");
    // The second click hits "Cancel edit": the edit ends, the typed " changed" is discarded, and
    // the kind combo is enabled again.
    edit->click();
    EXPECT_EQ(Page().Items()[1]->GetText(), "Second");
    EXPECT_TRUE(Combo(CPage5txt::kKindCombo)->isEnabled());
}

TEST_F(TextPageTest, KindsStoreTheirNumbersAndRandomTheStaticFlags) {
    Open(PageText);
    AddMessage("Kinds");
    auto* kind = Combo(CPage5txt::kKindCombo);
    ASSERT_EQ(kind->count(), 9);
    // A new message: random kind, random placement, no placement controls shown.
    EXPECT_FALSE(Combo(CPage5txt::kHorizontalCombo)->isVisible());
    kind->setCurrentIndex(2);
    EXPECT_EQ(Page().Items()[0]->Kind, 2);
    // Choosing kind index 2 stores Kind 2 and changes Flags from 0x8800 to 0x8802.
    EXPECT_EQ(Page().Items()[0]->Flags, 0x8802);
    EXPECT_TRUE(Combo(CPage5txt::kHorizontalCombo)->isVisible());
    EXPECT_EQ(Combo(CPage5txt::kHorizontalCombo)->currentText(), "Random");
    // Kind entry 8 is the Random entry. It stores Kind -1 and resets Flags to 0x8800.
    kind->setCurrentIndex(8);
    EXPECT_EQ(Page().Items()[0]->Kind, -1);
    EXPECT_EQ(Page().Items()[0]->Flags, 0x8800);
    // Marquee swaps the placement combos for the marquee position combo and stores Flags 0x82.
    kind->setCurrentIndex(4);
    EXPECT_TRUE(Combo(CPage5txt::kMarqueeCombo)->isVisible());
    EXPECT_FALSE(Combo(CPage5txt::kHorizontalCombo)->isVisible());
    EXPECT_EQ(Page().Items()[0]->Flags, 0x82);
    // Each kind change marks the page modified.
    EXPECT_EQ(Page().m_bModified, 1);
}

TEST_F(TextPageTest, PlacementNumbersAndTheMarqueePositionAreTaken) {
    Open(PageText);
    AddMessage("Placed");
    Combo(CPage5txt::kKindCombo)->setCurrentIndex(0);  // Static Text, 0x8800
    auto* horizontal = Combo(CPage5txt::kHorizontalCombo);
    // The horizontal combo is editable. A typed number is taken as the X position, 123 here,
    // rather than as one of its named entries.
    horizontal->setEditText("123");
    Combo(CPage5txt::kVerticalCombo)->setCurrentIndex(3);  // Bottom of screen
    window->GatherPagesIntoDocument(true);
    ASSERT_EQ(Doc().TextEffects.size(), 1u);
    // With Bottom of screen chosen, gathering leaves Flags at 0x0400, with X holding the typed
    // 123.
    EXPECT_EQ(Doc().TextEffects[0]->Flags, 0x0400);
    EXPECT_EQ(Doc().TextEffects[0]->X, 123);

    Combo(CPage5txt::kKindCombo)->setCurrentIndex(4);  // Marquee
    auto* position = Combo(CPage5txt::kMarqueeCombo);
    auto* number = Control<QLineEdit>(CPage5txt::kMarqueeEdit);
    // The marquee number field is disabled until "Set Position" is chosen.
    EXPECT_FALSE(number->isEnabled());
    position->setCurrentIndex(0);
    EXPECT_EQ(position->currentText(), "Set Position");
    ASSERT_TRUE(number->isEnabled());
    number->setFocus();
    number->selectAll();
    // The field takes no more than the largest position.
    QTest::keyClicks(number, "99999");
    // Typing a fifth 9 is refused, so the field holds at most four digits.
    EXPECT_EQ(number->text(), "9999");
    number->selectAll();
    QTest::keyClicks(number, "250");
    window->GatherPagesIntoDocument(true);
    // Typing replaces the selected text, and 250 becomes the message's X when the pages are
    // gathered.
    EXPECT_EQ(Doc().TextEffects[0]->X, 250);
    EXPECT_EQ(Doc().TextEffects[0]->Flags & 0xF0, 0);
}

TEST_F(TextPageTest, RemovingSelectsTheLineBeforeAndTheLastLeavesTheFocusOnAdd) {
    Open(PageText);
    for (const char* text : {"one", "two", "three"})
        AddMessage(text);
    // After three adds the last one is current, so the counter reads "(3/3)" and Down is disabled
    // at the bottom row.
    EXPECT_EQ(Counter(), "(3/3)");
    EXPECT_FALSE(Button(CPage5txt::kDownButton)->isEnabled());
    Button(CPage5txt::kUpButton)->click();
    // Up moves the current message, "three", one row up, and the selection follows it to row 1.
    EXPECT_EQ(List()->item(1)->text(), "three");
    EXPECT_EQ(List()->currentRow(), 1);
    Button(CPage5txt::kDownButton)->click();
    EXPECT_EQ(List()->currentRow(), 2);

    Button(CPage5txt::kRemoveButton)->click();
    // Removing row 2 selects the row before it, where "two" now sits.
    EXPECT_EQ(List()->currentRow(), 1);
    EXPECT_EQ(List()->item(1)->text(), "two");
    EXPECT_EQ(Counter(), "(2/2)");
    List()->setCurrentRow(0);
    Button(CPage5txt::kRemoveButton)->click();
    // With no row before row 0, removing it keeps row 0 selected.
    EXPECT_EQ(List()->currentRow(), 0);
    Button(CPage5txt::kRemoveButton)->click();
    EXPECT_EQ(List()->count(), 0);
    // Once the last message is removed, no index is current, focus goes to Add, the counter is
    // empty, and Remove, Clear and Edit are disabled.
    EXPECT_EQ(Page().CurrentIndex(), -1);
    EXPECT_EQ(QApplication::focusWidget(), Button(CPage5txt::kAddButton));
    EXPECT_EQ(Counter(), "");
    for (int id : {CPage5txt::kRemoveButton, CPage5txt::kClearButton, CPage5txt::kEditButton})
        EXPECT_FALSE(Button(id)->isEnabled()) << id;
}

TEST_F(TextPageTest, TheListsDeleteKeysRemoveOneMessagePerHalfSecond) {
    // The manual clock is installed, so the time between key presses is controlled by Advance
    // rather than by real time.
    ManualClock clock(5000, 1072569600);
    SetShowClock(&clock);
    // The destructor uninstalls the clock even when an ASSERT leaves the test early, so later
    // tests do not run on this clock.
    struct Restore {
        ~Restore() { SetShowClock(nullptr); }
    } restore;
    Open(PageText);
    for (const char* text : {"a", "b", "c", "d"})
        AddMessage(text);
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Minus, Qt::KeypadModifier);
    // Two keypad-minus presses at the same instant remove only one message.
    QTest::keyClick(List(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(List()->count(), 3);
    // After 499 ms a Delete is still ignored; at 500 ms it takes effect. The wait between removals
    // is therefore 500 ms, inclusive.
    clock.Advance(499);
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(List()->count(), 3);
    clock.Advance(1);
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(List()->count(), 2);
    // The main keyboard's minus is no delete key.
    clock.Advance(600);
    // Plain minus from the main keyboard does not remove anything, even after more than 500 ms.
    QTest::keyClick(List(), Qt::Key_Minus);
    EXPECT_EQ(List()->count(), 2);
    // Enter on a focused button presses it.
    Button(CPage5txt::kClearButton)->setFocus();
    // Return on the focused Clear button presses it, emptying the list.
    QTest::keyClick(Button(CPage5txt::kClearButton), Qt::Key_Return);
    EXPECT_EQ(List()->count(), 0);
}

TEST_F(TextPageTest, TheMessageFieldsKeysAndTheDateAndTimeExamples) {
    Open(PageText);
    // Typing four characters beyond kMessageLimit leaves exactly kMessageLimit in the field.
    Type(QString(kMessageLimit + 4, QLatin1Char('x')));
    EXPECT_EQ(Edit()->toPlainText().length(), kMessageLimit);
    Edit()->clear();

    // Insert adds a message only when there is one to add.
    QTest::keyClick(Edit(), Qt::Key_Insert);
    EXPECT_EQ(List()->count(), 0);
    Type("Now: ");
    auto* examples = Combo(CPage5txt::kExamplesCombo);
    ASSERT_EQ(examples->count(), 10);
    // Entry 0 is a prompt, not an example, so the examples list has nine real entries.
    EXPECT_EQ(examples->itemText(0), "Insert date or time:");
    // Choosing an example types it at the caret.
    Page().OnInsertDateTime(8);
    EXPECT_EQ(Edit()->toPlainText(), "Now: $$HH:$$MM $$TT");
    // Enter alone adds no line break; Ctrl+Enter puts one at the end.
    QTest::keyClick(Edit(), Qt::Key_Return);
    // With the caret moved to the start, Ctrl+Enter still puts the break at the end of the text,
    // not at the caret.
    QTest::keyClick(Edit(), Qt::Key_Home);
    QTest::keyClick(Edit(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Edit()->toPlainText(), "Now: $$HH:$$MM $$TT\n");
    QTest::keyClick(Edit(), Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_EQ(List()->count(), 1);
    // The trailing break is dropped when the message is added.
    EXPECT_EQ(Page().Items()[0]->GetText(), "Now: $$HH:$$MM $$TT");
}

TEST_F(TextPageTest, TheDurationFieldBringsNumbersIntoRangeWithABeep) {
    Open(PageText);
    AddMessage("Timed");
    auto* spin = Control<QSpinBox>(CPage5txt::kDurationSpin);
    spin->setFocus();
    spin->selectAll();
    // Typing 3 and then leaving the field brings the value up to 5 and beeps once.
    QTest::keyClicks(spin, "3");
    Edit()->setFocus();
    EXPECT_EQ(spin->value(), 5);
    EXPECT_EQ(dialogs.Beeps(), 1);
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, "42");
    Edit()->setFocus();
    // 42 is in range, so it is kept with no further beep, and it is stored as 42000 ms.
    EXPECT_EQ(spin->value(), 42);
    EXPECT_EQ(dialogs.Beeps(), 1);
    window->GatherPagesIntoDocument(true);
    EXPECT_EQ(Doc().TextEffects[0]->Duration, 42000);
}

TEST_F(TextPageTest, FontAndColourGoToTheMessageAndToTheNextOne) {
    Open(PageText);
    AddMessage("Styled");
    FontChoice font;
    font.font.face = "Liberation Serif";
    font.font.height = -40;
    font.font.weight = 700;
    font.font.underline = true;
    font.font.charset = 0;
    font.font.orientation = 900;
    // Scripts the font and colour dialogs' answers before the handlers run.
    dialogs.AnswerFont(font).AnswerColor(RGB(255, 0, 0));
    Page().OnChooseFont();
    Page().OnChooseColor();
    const CTxtEffect& styled = *Page().Items()[0];
    EXPECT_EQ(styled.GetFaceName(), "Liberation Serif");
    EXPECT_EQ(styled.Height, -40);
    // The chosen font's weight and underline end up as Style 0x6 on the message.
    EXPECT_EQ(styled.Style, 0x2 | 0x4);
    EXPECT_EQ(styled.Orientation, 900);
    EXPECT_EQ(styled.Charset, 0);
    EXPECT_EQ(styled.Color, RGB(255, 0, 0));
    // The font dialog opened with Arial at height -29, recorded in Asked().
    EXPECT_EQ(dialogs.Asked()[0].font.initial.face, "Arial");
    EXPECT_EQ(dialogs.Asked()[0].font.initial.height, -29);
    // The next added message takes the same face, style and colour, without the dialogs being
    // asked again.
    AddMessage("Next");
    const CTxtEffect& next = *Page().Items()[1];
    EXPECT_EQ(next.GetFaceName(), "Liberation Serif");
    EXPECT_EQ(next.Style, 0x6);
    EXPECT_EQ(next.Color, RGB(255, 0, 0));
}

TEST_F(TextPageTest, ThePreviewShowsTheSelectedMessageAtRest) {
    Open(PageText);
    AddMessage("Preview");
    Combo(CPage5txt::kKindCombo)->setCurrentIndex(4);  // Marquee: in the show always on the move
    TextPreview* preview = Page().Preview();
    ASSERT_TRUE(preview->isVisible());
    ASSERT_TRUE(preview->HasMessage());
    // Counts pixels whose low byte is above 0x80, as a measure of how much text is drawn.
    auto lit = [&] {
        const CDisplayDib& frame = preview->Frame();
        int count = 0;
        for (int y = 0; y < frame.GetHeight(); ++y)
            for (int x = 0; x < frame.GetWidth(); ++x)
                count += (frame.GetPixel(x, y) & 0xFF) > 0x80;
        return count;
    };
    // Drawing may not have happened yet, so the check polls until more than 50 pixels are lit, up
    // to the hang limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lit() > 50; }, testing::kHangLimitMs));
    // The page never animates a message: the picture stays as it is.
    const CDisplayDib first = preview->Frame();
    QTest::qWait(400);
    // After 400 ms the frame is byte for byte the same, so even a marquee is shown still.
    EXPECT_EQ(std::memcmp(first.GetBits(), preview->Frame().GetBits(),
                          first.GetStride() * static_cast<size_t>(first.GetHeight())),
              0);
    // No message, no text.
    Button(CPage5txt::kClearButton)->click();
    EXPECT_FALSE(preview->HasMessage());
    EXPECT_EQ(lit(), 0);
}

TEST_F(TextPageTest, AtTheWindowsMinimumSizeNoControlOfAnyPageOrKindIsCut) {
    Open(PageGeneral);
    // The window opens on the screen, and showing the widest page does not resize it.
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_LE(window->width(), screen.width());
    EXPECT_LE(window->height(), screen.height());
    const QSize opened = window->size();
    window->ShowPage(PageText);
    QCoreApplication::processEvents();
    // Showing the text page, the widest, keeps the size the window opened with.
    EXPECT_EQ(window->size(), opened);

    // Processing events after showing the page and after resizing lets the layouts settle before
    // the controls are measured.
    auto atLeast = [&](int page) {
        window->ShowPage(page);
        QCoreApplication::processEvents();
        window->resize(window->minimumSize());
        QCoreApplication::processEvents();
        return CutControls(window->PageAt(page));
    };
    // Every wizard page is checked at the window's minimum size.
    for (int page = 0; page < kWizardPageCount; ++page)
        EXPECT_EQ(atLeast(page), std::vector<std::string>{}) << "page " << page;

    // Every kind lays the effect controls out its own way.
    AddMessage("Hello");
    // Each kind shows a different set of effect controls, so the text page is measured again for
    // every kind.
    for (int entry = 0; entry < Combo(CPage5txt::kKindCombo)->count(); ++entry) {
        Combo(CPage5txt::kKindCombo)->setCurrentIndex(entry);
        EXPECT_EQ(atLeast(PageText), std::vector<std::string>{})
            << Combo(CPage5txt::kKindCombo)->currentText().toStdString();
    }
}

TEST_F(TextPageTest, SettingsNotYetAppliedSurviveAnEditTakenOrCancelled) {
    struct Case {
        const char* name;
        const char* typed;
        int finishButton;
        const char* text;
    };
    // The three ways an edit can end: accepted with changed text, accepted unchanged, or
    // cancelled.
    const Case cases[] = {
        {"accepted with a new text", " there", CPage5txt::kAddButton, "Hello there"},
        {"accepted as it was", "", CPage5txt::kAddButton, "Hello"},
        {"cancelled", " there", CPage5txt::kEditButton, "Hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(PageText);
        AddMessage("Hello");
        Combo(CPage5txt::kKindCombo)->setCurrentIndex(0);  // Static Text
        auto* duration = Control<QSpinBox>(CPage5txt::kDurationSpin);
        auto* horizontal = Combo(CPage5txt::kHorizontalCombo);
        // Duration and horizontal placement are set in the controls but not yet applied. The last
        // test shows the controls' values become the message's when the selection moves on.
        duration->setValue(25);
        horizontal->setCurrentIndex(1);  // Left of screen
        Button(CPage5txt::kEditButton)->click();
        QTest::keyClick(Edit(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(Edit(), c.typed);
        Button(c.finishButton)->click();

        ASSERT_FALSE(Page().IsEditing());
        const CTxtEffect& item = *Page().Items()[0];
        EXPECT_EQ(item.GetText(), c.text);
        // Whichever way the edit ends, the 25 s duration reaches the message as 25000 ms, and Left
        // of screen leaves the flags' 0xF000 bits at 0x1000.
        EXPECT_EQ(item.Duration, 25000);
        EXPECT_EQ(item.Flags & 0xF000, 0x1000);
        EXPECT_EQ(duration->value(), 25);
        EXPECT_EQ(horizontal->currentText(), "Left of screen");
    }
}

TEST_F(TextPageTest, AMarqueeNumberTheUserCannotSeeNeverKeepsThePage) {
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    // Each case leaves the emptied marquee number out of sight: the list emptied by Clear or by
    // Remove, or a direction whose marquee choice disables the field.
    const Case cases[] = {
        {"list cleared", [&] { Button(CPage5txt::kClearButton)->click(); }},
        {"last message removed", [&] { Button(CPage5txt::kRemoveButton)->click(); }},
        {"direction changed",
         [&] {
             Combo(CPage5txt::kDirectionCombo)->setCurrentIndex(2);  // Bottom to Top
             // Bottom to Top resets the marquee position to "Center of screen" and disables the
             // number field.
             EXPECT_EQ(Combo(CPage5txt::kMarqueeCombo)->currentText(), "Center of screen");
             EXPECT_FALSE(Control<QLineEdit>(CPage5txt::kMarqueeEdit)->isEnabled());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWithEmptiedMarqueeNumber();
        c.act();
        // The page switch must succeed with no message box, even though the field is still empty.
        QTest::mouseClick(window->PageButton(PageGeneral), Qt::LeftButton);
        EXPECT_EQ(window->ActivePageIndex(), PageGeneral);
        EXPECT_TRUE(window->PageButton(PageGeneral)->isChecked());
        EXPECT_FALSE(window->PageButton(PageText)->isChecked());
        EXPECT_TRUE(dialogs.Boxes().empty());
        // A fresh dialog service gives the next case an empty record of boxes.
        dialogs = ScriptedDialogService();
    }
}

TEST_F(TextPageTest, AnEmptiedMarqueeNumberInSightKeepsThePageButNotTheOptions) {
    OpenWithEmptiedMarqueeNumber();
    // The check-box click comes before the page switch, so this test checks that the option is
    // kept even though the switch is refused.
    QTest::mouseClick(Control<QCheckBox>(CPage5txt::kSynchronizeCheck), Qt::LeftButton);
    QTest::mouseClick(window->PageButton(PageGeneral), Qt::LeftButton);
    EXPECT_EQ(window->ActivePageIndex(), PageText);
    EXPECT_TRUE(window->PageButton(PageText)->isChecked());
    EXPECT_FALSE(window->PageButton(PageGeneral)->isChecked());
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    // Switching with the emptied field in sight is refused. The text page stays active and its
    // button stays checked, and one box asks for an integer.
    EXPECT_EQ(dialogs.Boxes()[0].text, "Please enter an integer.");
    // A save still takes the ticked box.
    window->GatherPagesIntoDocument(true);
    // Gathering still takes the ticked check box even though the marquee number is empty.
    EXPECT_EQ(Doc().Settings.TextFollowsItem, 1);
}

TEST_F(TextPageTest, ThePageTellsOfItsChangesButNotOfLooking) {
    std::vector<std::unique_ptr<CTxtEffect>> messages;
    messages.push_back(Message("One", 0, 0x8800));
    messages.push_back(Message("Two", 2, 0x8802));
    OpenWith(std::move(messages));
    // Counts the page's Modified signals from this point on, after the project has been opened.
    QSignalSpy modified(&Page(), &CMyPage::Modified);
    // Going through the messages and the pages changes nothing.
    List()->setCurrentRow(1);
    List()->setCurrentRow(0);
    window->ShowPage(PageGeneral);
    window->ShowPage(PageText);
    // Selecting messages and switching pages emits nothing and leaves m_bModified at 0.
    EXPECT_EQ(modified.count(), 0);
    EXPECT_EQ(Page().m_bModified, 0);

    // A value set in the controls is the message's once the selection moves on.
    Control<QSpinBox>(CPage5txt::kDurationSpin)->setValue(25);
    // Setting the spin box alone emits nothing; the value is applied to message 0 only when the
    // selection moves to row 1, which emits once.
    EXPECT_EQ(modified.count(), 0);
    List()->setCurrentRow(1);
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(Page().Items()[0]->Duration, 25000);
    EXPECT_EQ(Page().m_bModified, 1);
    EXPECT_TRUE(Page().IsPageModified());
    // Moving a message is a change in itself, so Up emits again and puts "Two" first in both the
    // list and the items.
    Button(CPage5txt::kUpButton)->click();
    EXPECT_EQ(modified.count(), 2);
    EXPECT_EQ(List()->item(0)->text(), "Two");
    EXPECT_EQ(Page().Items()[0]->GetText(), "Two");
}

}  // namespace
}  // namespace glowmere
