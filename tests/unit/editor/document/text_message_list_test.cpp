// The Text page's messages without a window: loading and copying back, adding with
// the new-message style, editing the message the edit began with, moving, removing
// and clearing with the cursor where the page shows it, changing a message's kind,
// and the rule that the controls' values reach the message they were shown for
// before any step leaves it, and never another message.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "editor/document/text_message_list.h"
#include "runtime/base/show_clock.h"
#include "runtime/text/date_time_tokens.h"
#include "runtime/text/text_effect_factory.h"
#include "runtime/text/txt_effect.h"

namespace glowmere {
namespace {

std::unique_ptr<CTxtEffect> Message(const std::string& text, int kind = 0, int flags = 0x8800) {
    auto message = std::make_unique<CTxtEffect>();
    message->SetText(text);
    message->Kind = kind;
    message->Flags = flags;
    return message;
}

std::vector<std::string> TextsOf(const TextMessageList& list) {
    std::vector<std::string> texts;
    for (const auto& item : list.Items())
        texts.push_back(item->GetText());
    return texts;
}

// A list with messages "a", "b" and "c" of kind 0, and controls that the test sets:
// `controls` is what they hold, and changes counts the change notices.
class TextMessageListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetShowClock(&clock);
        list = TextMessageList();
        controls = {};
        changes = 0;
        TextEffectList texts;
        for (const char* text : {"a", "b", "c"})
            texts.push_back(Message(text));
        list.Load(texts);
        list.SetControlsReader([this] { return controls; });
        list.SetChangeNotice([this] { ++changes; });
    }
    void TearDown() override { SetShowClock(nullptr); }

    // Selects message `index` and shows it in the controls, as the page does.
    void Show(int index) {
        list.Select(index);
        const std::optional<TextItemView> view = list.ViewOfCurrent(kNoEntry);
        ASSERT_TRUE(view.has_value());
        controls = *view;
        list.NoteShown();
    }
    int DurationOf(int index) const { return list.Items()[static_cast<size_t>(index)]->Duration; }

    ManualClock clock{0, 1072569600};
    TextMessageList list;
    TextItemView controls;
    int changes = 0;
};

TEST_F(TextMessageListTest, LoadedMessagesAreCopiesWithTheirLinesAndCopiesGoBack) {
    TextEffectList texts;
    texts.push_back(Message("It is ##DATE", 2, 0x8802));
    texts.back()->SetFaceName("Serif");
    texts.back()->X = 12;
    texts.push_back(nullptr);
    texts.push_back(Message("Plain"));
    list.Load(texts);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Lines(),
              (std::vector<std::string>{ExpandDateTimeTokens("It is ##DATE", false), "Plain"}));
    EXPECT_EQ(list.Lines()[0].find("##"), std::string::npos);
    EXPECT_EQ(list.Current(), -1);
    EXPECT_EQ(list.Shown(), nullptr);
    EXPECT_EQ(changes, 0);

    // The page's copy is its own: the project's message stays as it was.
    list.Select(0);
    list.SetColor(0x0000FF);
    EXPECT_EQ(texts[0]->Color, 0xFFFFFFu);
    const TextEffectList back = list.Copies();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_NE(back[0].get(), list.Items()[0].get());
    EXPECT_EQ(back[0]->GetText(), "It is ##DATE");
    EXPECT_EQ(back[0]->GetFaceName(), "Serif");
    EXPECT_EQ(back[0]->Kind, 2);
    EXPECT_EQ(back[0]->X, 12);
    EXPECT_EQ(back[0]->Color, 0x0000FFu);
}

TEST_F(TextMessageListTest, AnAddedMessageIsRandomWithTheLastFontAndColourChosen) {
    list.Add("Hello\\nthere");
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Current(), 3);
    EXPECT_EQ(changes, 1);
    const CTxtEffect& first = *list.Items()[3];
    EXPECT_EQ(first.GetText(), "Hello\\nthere");
    EXPECT_EQ(list.Lines()[3], "Hello\\nthere");
    EXPECT_EQ(first.Kind, kRandomTextKind);
    EXPECT_EQ(first.Flags, kNewMessageFlags);
    EXPECT_EQ(first.GetFaceName(), "Arial");
    EXPECT_EQ(first.Height, -29);
    EXPECT_EQ(first.Color, 0xFFFFFFu);

    FontSpec font;
    font.face = "Serif";
    font.height = -40;
    font.weight = 700;
    font.italic = true;
    font.charset = 0;
    list.SetFont(font);
    EXPECT_TRUE(list.SetColor(0x00FF00));
    EXPECT_FALSE(list.SetColor(0x00FF00));  // the same colour again is no change
    EXPECT_EQ(changes, 3);
    list.Add("Next");
    const CTxtEffect& next = *list.Items()[4];
    EXPECT_EQ(next.GetFaceName(), "Serif");
    EXPECT_EQ(next.Height, -40);
    EXPECT_EQ(next.Style, 0x3);
    EXPECT_EQ(next.Charset, 0);
    EXPECT_EQ(next.Color, 0x00FF00u);
}

TEST_F(TextMessageListTest, EveryStepThatLeavesTheShownMessageAppliesItsControlsFirst) {
    struct Case {
        const char* name;
        std::function<void(TextMessageList&)> step;
    };
    const Case cases[] = {
        {"another selected", [](TextMessageList& l) { l.Select(2); }},
        {"none selected", [](TextMessageList& l) { l.Select(-1); }},
        {"a message added", [](TextMessageList& l) { l.Add("new"); }},
        {"moved up", [](TextMessageList& l) { EXPECT_TRUE(l.MoveUp()); }},
        {"moved down", [](TextMessageList& l) { EXPECT_TRUE(l.MoveDown()); }},
        {"an edit begun", [](TextMessageList& l) { EXPECT_TRUE(l.BeginEdit()); }},
        {"an edit cancelled",
         [](TextMessageList& l) {
             l.BeginEdit();
             l.CancelEdit();
         }},
        {"an edit taken",
         [](TextMessageList& l) {
             l.BeginEdit();
             EXPECT_EQ(l.FinishEdit("b2"), 1);
         }},
        {"the page left", [](TextMessageList& l) { l.Leave(); }},
        {"the kind changed", [](TextMessageList& l) { l.ChangeKind(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Show(1);
        const CTxtEffect* shown = list.Items()[1].get();
        controls.durationSeconds = 25;
        EXPECT_EQ(list.ShownParamsNow().Duration, 25000);  // shown, not yet applied
        EXPECT_EQ(shown->Duration, 10000);
        c.step(list);
        const auto it = std::find_if(list.Items().begin(), list.Items().end(), [&](const auto& m) {
            return m->GetText() == "b" || m->GetText() == "b2";
        });
        ASSERT_NE(it, list.Items().end());
        EXPECT_EQ((*it)->Duration, 25000);
        EXPECT_GE(changes, 1);
        TearDown();
    }
}

TEST_F(TextMessageListTest, TheControlsValuesNeverReachAnotherMessage) {
    Show(1);
    controls.durationSeconds = 25;
    // Only the shown message takes them.
    EXPECT_FALSE(list.Apply(0));
    EXPECT_FALSE(list.Apply(2));
    EXPECT_FALSE(list.Apply(-1));
    // A removed message takes its controls' values with it: the next one keeps its own.
    EXPECT_TRUE(list.Remove());
    EXPECT_EQ(list.Current(), 1);
    EXPECT_EQ(list.Shown(), nullptr);
    list.Select(0);
    EXPECT_EQ(DurationOf(0), 10000);
    EXPECT_EQ(DurationOf(1), 10000);
    // Controls that show what they were shown change nothing, and tell nothing.
    changes = 0;
    Show(0);
    list.Select(1);
    list.Leave();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(list.Current(), -1);
}

TEST_F(TextMessageListTest, AnEditGoesToTheMessageItBeganWith) {
    list.Select(0);
    list.Add("Hello\\nWorld");
    const std::optional<std::string> text = list.BeginEdit();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "Hello\nWorld");
    EXPECT_TRUE(list.IsEditing());
    // The list is clicked meanwhile.
    list.Select(1);
    changes = 0;
    EXPECT_EQ(list.FinishEdit("Hello\\nWorld!"), 3);
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(TextsOf(list), (std::vector<std::string>{"a", "b", "c", "Hello\\nWorld!"}));
    EXPECT_EQ(list.Lines()[3], "Hello\\nWorld!");
    EXPECT_EQ(list.Current(), 1);
    EXPECT_EQ(changes, 1);
    // Taken unchanged or cancelled, the message stays and nothing is told.
    list.BeginEdit();
    EXPECT_EQ(list.FinishEdit("b"), -1);
    list.BeginEdit();
    list.CancelEdit();
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(changes, 1);
    // Without a current message there is nothing to edit.
    list.Select(-1);
    EXPECT_FALSE(list.BeginEdit().has_value());
    EXPECT_FALSE(list.IsEditing());
}

TEST_F(TextMessageListTest, MovesKeepTheMessageCurrentAndStopAtTheEnds) {
    list.Select(0);
    EXPECT_FALSE(list.MoveUp());
    EXPECT_TRUE(list.MoveDown());
    EXPECT_EQ(list.Current(), 1);
    EXPECT_TRUE(list.MoveDown());
    EXPECT_FALSE(list.MoveDown());
    EXPECT_EQ(TextsOf(list), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(list.Lines(), TextsOf(list));
    EXPECT_EQ(list.Current(), 2);
    EXPECT_EQ(changes, 2);
    list.Select(-1);
    EXPECT_FALSE(list.MoveUp());
    EXPECT_FALSE(list.MoveDown());
    EXPECT_EQ(changes, 2);
}

TEST_F(TextMessageListTest, RemovingKeepsThePlaceOrTakesTheOneBefore) {
    list.Select(1);
    ASSERT_TRUE(list.Remove());
    EXPECT_EQ(TextsOf(list), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(list.Lines(), TextsOf(list));
    EXPECT_EQ(list.Current(), 1);
    ASSERT_TRUE(list.Remove());
    EXPECT_EQ(list.Current(), 0);
    ASSERT_TRUE(list.Remove());
    EXPECT_EQ(list.Current(), -1);
    EXPECT_FALSE(list.Remove());
    EXPECT_EQ(changes, 3);

    SetUp();
    Show(2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Lines().empty());
    EXPECT_EQ(list.Current(), -1);
    EXPECT_EQ(list.Shown(), nullptr);
    EXPECT_FALSE(list.ViewOfCurrent(kNoEntry).has_value());
    EXPECT_EQ(changes, 1);
}

TEST_F(TextMessageListTest, AChangedKindKeepsTheMessageAndTakesTheKindsFlags) {
    list.Select(1);
    CTxtEffect& before = *list.Items()[1];
    before.SetFaceName("Serif");
    before.Color = 0x123456;
    before.X = 40;
    list.ChangeKind(4);
    const CTxtEffect& marquee = *list.Items()[1];
    EXPECT_EQ(marquee.Kind, 4);
    EXPECT_EQ(marquee.Flags, CreateTextEffectOfKind(4)->Flags);
    EXPECT_EQ(marquee.GetText(), "b");
    EXPECT_EQ(marquee.GetFaceName(), "Serif");
    EXPECT_EQ(marquee.Color, 0x123456u);
    EXPECT_EQ(marquee.X, 40);
    // The random kind takes the flags of static text.
    list.ChangeKind(kRandomTextKind);
    EXPECT_EQ(list.Items()[1]->Kind, kRandomTextKind);
    EXPECT_EQ(list.Items()[1]->Flags, CreateTextEffectOfKind(0)->Flags);
    EXPECT_EQ(changes, 2);
    // No current message, or no such kind: nothing changes.
    list.ChangeKind(99);
    list.Select(-1);
    list.ChangeKind(2);
    EXPECT_EQ(list.Items()[1]->Kind, kRandomTextKind);
    EXPECT_EQ(changes, 2);
}

TEST_F(TextMessageListTest, AKindEntryOtherThanTheMessagesGivesItThatKindsFlags) {
    list.Select(0);
    list.Items()[0]->Flags = 0x1100;
    // The message's own kind leaves its flags.
    ASSERT_TRUE(list.ViewOfCurrent(KindEntryOf(0)).has_value());
    EXPECT_EQ(list.Items()[0]->Flags, 0x1100);
    ASSERT_TRUE(list.ViewOfCurrent(KindEntryOf(2)).has_value());
    EXPECT_EQ(list.Items()[0]->Flags, DefaultFlagsOfKind(2));
}

}  // namespace
}  // namespace glowmere
