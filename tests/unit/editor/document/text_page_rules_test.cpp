// The text page's rules without a window: every direction, marquee position and
// placement a kind offers shows as itself and comes back unchanged; what the user
// changes is taken as the show reads it, and what the user leaves alone is kept
// (centred moves, random placements, durations the field cannot show); the stored
// form of typed messages; the item counter and the delete key's throttle.
#include <gtest/gtest.h>

#include "editor/document/delete_throttle.h"
#include "editor/document/text_page_rules.h"
#include "runtime/text/text_effect_factory.h"
#include "runtime/text/txt_effect.h"
#include "runtime/text/txt_typewriter_effect.h"

namespace glowmere {
namespace {

TextParams Item(int kind, int flags, int x = 0, int y = 0) {
    TextParams item;
    item.Kind = kind;
    item.Flags = flags;
    item.X = x;
    item.Y = y;
    return item;
}

// What the user sees for `item`, with `change` made to the controls, applied.
template <typename Change>
TextParams ApplyChange(TextParams item, Change change, bool* changed = nullptr) {
    const TextItemView shown = ShowTextItem(item);
    TextItemView now = shown;
    change(now);
    const bool result = ApplyTextItem(item, shown, now);
    if (changed)
        *changed = result;
    return item;
}

bool SameParams(const TextParams& a, const TextParams& b) {
    return a.Kind == b.Kind && a.Flags == b.Flags && a.Duration == b.Duration && a.X == b.X &&
           a.Y == b.Y;
}

TEST(TextPageMapping, EveryDirectionOfEveryKindRoundTrips) {
    // The bits each entry stores, by kind, in the order the direction combo lists them.
    struct Case {
        int kind;
        std::vector<int> bits;
    };
    const Case cases[] = {
        {1, {0x2, 0x1, 0x4, 0x8, 0x11, 0x18, 15}},
        {2, {0x2, 0x1, 0x4, 0x8, 15}},
        {3, {0x2, 0x1, 0x4, 0x8, 15}},
        {4, {0x2, 0x1, 0x4, 0x8, 15}},
        {5, {0x1, 0x2, 0x4}},
        {7, {0x2, 0x1, 0x4, 0x8, 0x6, 0xA, 0x5, 0x9, 15}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string>& names = DirectionEntries(DirectionListOf(c.kind));
        ASSERT_EQ(names.size(), c.bits.size()) << c.kind;
        for (int entry = 0; entry < static_cast<int>(c.bits.size()); ++entry) {
            const int bits = c.bits[static_cast<size_t>(entry)];
            EXPECT_EQ(DirectionBitsOf(c.kind, entry), bits) << c.kind << " " << entry;
            // Shown as the same entry, and applied untouched, the item stays as it is.
            const TextParams item = Item(c.kind, 0x2100 | bits);
            EXPECT_EQ(ShowTextItem(item).directionEntry, entry) << c.kind << " " << bits;
            bool changed = true;
            const TextParams after = ApplyChange(
                item, [](TextItemView&) {}, &changed);
            EXPECT_FALSE(changed) << c.kind << " " << bits;
            EXPECT_EQ(after.Flags, item.Flags);
            // Chosen from another entry, the entry stores its bits and keeps the placement.
            const int from = entry == 0 ? 1 : 0;
            const TextParams chosen =
                ApplyChange(Item(c.kind, 0x2100 | c.bits[static_cast<size_t>(from)]),
                            [&](TextItemView& v) { v.directionEntry = entry; });
            EXPECT_EQ(chosen.Flags, 0x2100 | bits) << c.kind << " " << entry;
        }
    }
    // Kinds without directions show none and keep theirs.
    for (int kind : {0, 6, kRandomTextKind}) {
        EXPECT_EQ(ShowTextItem(Item(kind, 0x880F)).directionEntry, kNoEntry);
        EXPECT_EQ(ApplyChange(Item(kind, 0x880F), [](TextItemView&) {}).Flags, 0x880F);
    }
}

TEST(TextPageMapping, MoveFromCenterVerticallyStaysItself) {
    const TextParams item = Item(1, 0x8818);
    const TextItemView view = ShowTextItem(item);
    EXPECT_EQ(DirectionEntries(view.directionList)[static_cast<size_t>(view.directionEntry)],
              "From center vertically");
    // Choosing "Top to Bottom" instead drops the centre bit.
    EXPECT_EQ(ApplyChange(item, [](TextItemView& v) { v.directionEntry = 3; }).Flags, 0x8808);
}

TEST(TextPageMapping, MarqueePositionsRoundTripAndTheNumberIsX) {
    const int bits[] = {0, 0x20, 0x40, 0x10, 0x80};
    for (int entry = 0; entry < 5; ++entry) {
        for (int direction : {0x2, 0x4}) {
            const TextParams item = Item(4, direction | bits[entry], 250);
            const TextItemView view = ShowTextItem(item);
            EXPECT_TRUE(view.marqueeShown);
            EXPECT_FALSE(view.placementShown);
            EXPECT_EQ(view.marqueeEntry, entry);
            EXPECT_EQ(view.marqueeNumber, "250");
            EXPECT_EQ(view.marqueeList,
                      direction == 0x2 ? MarqueeList::SetPosition : MarqueeList::UsePosition);
            bool changed = true;
            EXPECT_TRUE(SameParams(ApplyChange(
                                       item, [](TextItemView&) {}, &changed),
                                   item));
            EXPECT_FALSE(changed);
            const TextParams chosen = ApplyChange(Item(4, direction | 0x80, 250),
                                                  [&](TextItemView& v) { v.marqueeEntry = entry; });
            EXPECT_EQ(chosen.Flags, direction | bits[entry]) << entry;
        }
    }
    // With "Set Position" the typed number is the position; with a named one it is not.
    EXPECT_EQ(ApplyChange(Item(4, 0x2), [](TextItemView& v) { v.marqueeNumber = "320"; }).X, 320);
    EXPECT_EQ(ApplyChange(Item(4, 0x12), [](TextItemView& v) { v.marqueeNumber = "320"; }).X, 0);
    // A position no field could take stays while nobody types one.
    EXPECT_EQ(ApplyChange(Item(4, 0x2, -40), [](TextItemView&) {}).X, -40);
}

TEST(TextPageMapping, PlacementsRoundTripAndTypedNumbersClearTheirNibble) {
    const int horizontal[] = {0x8000, 0x1000, 0x2000, 0x4000};
    const int vertical[] = {0x0800, 0x0100, 0x0200, 0x0400};
    for (int h = 0; h < 4; ++h) {
        for (int v = 0; v < 4; ++v) {
            const TextParams item = Item(0, horizontal[h] | vertical[v]);
            const TextItemView view = ShowTextItem(item);
            EXPECT_EQ(view.horizontalText, HorizontalPlaces()[static_cast<size_t>(h)]);
            EXPECT_EQ(view.verticalText, VerticalPlaces()[static_cast<size_t>(v)]);
            EXPECT_EQ(ReadPlacement(view.horizontalText, true).bits, horizontal[h]);
            EXPECT_EQ(ReadPlacement(view.verticalText, false).bits, vertical[v]);
        }
    }
    // Nibble 0 shows the coordinate, negative ones included, and keeps it.
    const TextParams numbered = Item(3, 0x2, -15, 480);
    EXPECT_EQ(ShowTextItem(numbered).horizontalText, "-15");
    EXPECT_EQ(ShowTextItem(numbered).verticalText, "480");
    EXPECT_TRUE(SameParams(ApplyChange(numbered, [](TextItemView&) {}), numbered));
    // A typed number goes into X or Y and clears that nibble only.
    const TextParams typed =
        ApplyChange(Item(2, 0x8802, 7, 9), [](TextItemView& v) { v.horizontalText = "123"; });
    EXPECT_EQ(typed.Flags, 0x0802);
    EXPECT_EQ(typed.X, 123);
    EXPECT_EQ(typed.Y, 9);
    const TextParams named = ApplyChange(
        Item(2, 0x0002, 7, 9), [](TextItemView& v) { v.verticalText = "Bottom of screen"; });
    EXPECT_EQ(named.Flags, 0x0402);
    EXPECT_EQ(named.Y, 9);
    // "Top of screen " is named with its trailing space; without it, it is no place.
    EXPECT_EQ(ReadPlacement("Top of screen ", false).bits, 0x0100);
    EXPECT_EQ(ReadPlacement("Top of screen", false).coordinate, 0);
    EXPECT_EQ(ReadPlacement("  42px", true).coordinate, 42);
}

TEST(TextPageMapping, ARandomMessageKeepsItsPlacementAndShowsNone) {
    const TextParams item = Item(kRandomTextKind, 0x1400);
    const TextItemView view = ShowTextItem(item);
    EXPECT_EQ(view.kindEntry, kRandomKindEntry);
    EXPECT_FALSE(view.placementShown);
    EXPECT_FALSE(view.marqueeShown);
    EXPECT_EQ(view.directionList, DirectionList::None);
    EXPECT_EQ(ApplyChange(item, [](TextItemView&) {}).Flags, 0x1400);
    // A new message: random kind, random placement both ways.
    const TextItemView fresh = ShowTextItem(Item(kRandomTextKind, kNewMessageFlags));
    EXPECT_EQ(fresh.horizontalText, "Random");
    EXPECT_EQ(fresh.verticalText, "Random");
}

TEST(TextPageMapping, DurationsTheFieldCannotShowStayUntilChanged) {
    struct Case {
        int durationMs;
        int shownSeconds;
    };
    for (const Case c : {Case{3000, 5}, Case{7500, 7}, Case{0, 5}, Case{90000, 60}, Case{-1000, 5},
                         Case{12000, 12}}) {
        TextParams item = Item(2, 0x8802);
        item.Duration = c.durationMs;
        EXPECT_EQ(ShowTextItem(item).durationSeconds, c.shownSeconds);
        EXPECT_EQ(ApplyChange(item, [](TextItemView&) {}).Duration, c.durationMs);
        EXPECT_EQ(ApplyChange(item, [](TextItemView& v) { v.durationSeconds = 20; }).Duration,
                  20000);
    }
}

TEST(TextPageMapping, KindEntriesAndDefaultFlags) {
    EXPECT_EQ(KindNames().size(), 9u);
    EXPECT_EQ(KindNames()[kRandomKindEntry], "Random");
    EXPECT_EQ(KindEntryOf(kRandomTextKind), kRandomKindEntry);
    EXPECT_EQ(KindOfEntry(kRandomKindEntry), kRandomTextKind);
    EXPECT_EQ(KindEntryOf(9), kNoEntry);
    for (int kind = 0; kind < kTextKindCount; ++kind) {
        EXPECT_EQ(KindOfEntry(KindEntryOf(kind)), kind);
        EXPECT_EQ(DefaultFlagsOfKind(kind), CreateTextEffectOfKind(kind)->Flags);
    }
    EXPECT_EQ(DefaultFlagsOfKind(kRandomTextKind), 0x8800);
    // A combo naming another kind than the item's counts as a change.
    bool changed = false;
    ApplyChange(
        Item(2, 0x8802), [](TextItemView& v) { v.kindEntry = 3; }, &changed);
    EXPECT_TRUE(changed);
}

TEST(MessageText, TypedLinesAreStoredWithBackslashN) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"Hello\nWorld", "Hello\\nWorld"},
        {"Hello\r\nWorld\r\n", "Hello\\nWorld"},
        {"a\rb", "a\\nb"},
        {"  indented \t \n\n", "  indented"},
        {"one\n\ntwo", "one\\n\\ntwo"},
        {"", ""},
        {"100%  ##DATE", "100%  ##DATE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeMessageText(c.typed), c.stored) << c.typed;
        EXPECT_EQ(EncodeMessageText(DecodeMessageText(c.stored)), c.stored) << c.stored;
    }
    EXPECT_EQ(DecodeMessageText("Hello\\nWorld"), "Hello\nWorld");
}

TEST(MessageText, CounterShowsSelectionAndCount) {
    EXPECT_EQ(MessageCounterText(0, -1), "");
    EXPECT_EQ(MessageCounterText(3, -1), "(3)");
    EXPECT_EQ(MessageCounterText(3, 0), "(1/3)");
    EXPECT_EQ(MessageCounterText(3, 2), "(3/3)");
}

TEST(MessageText, CopiesCarryTheTextAsTypedWhateverTheKindKeepsItIn) {
    CTxtTypewriterEffect typewriter;
    TextParams params = typewriter.GetParams();
    params.Duration = 4321;
    params.X = -8;
    typewriter.SetParams(params, "Hi\\n##DATE", "Liberation Serif");
    const std::unique_ptr<CTxtEffect> copy = CTxtEffect::CopyFrom(typewriter);
    EXPECT_EQ(copy->Text, "Hi\\n##DATE");
    EXPECT_EQ(copy->GetFaceName(), "Liberation Serif");
    EXPECT_EQ(copy->Kind, 6);
    EXPECT_EQ(copy->Duration, 4321);
    EXPECT_EQ(copy->X, -8);
    EXPECT_EQ(copy->Flags, typewriter.Flags);
}

TEST(DeleteThrottleTest, OnePerHalfSecondAcrossTheCounterWrap) {
    DeleteThrottle throttle;
    EXPECT_TRUE(throttle.Allow(1000));
    EXPECT_FALSE(throttle.Allow(1000));
    EXPECT_FALSE(throttle.Allow(1499));
    EXPECT_TRUE(throttle.Allow(1500));
    DeleteThrottle wrapping;
    EXPECT_TRUE(wrapping.Allow(0xFFFFFF00u));
    EXPECT_FALSE(wrapping.Allow(0x00000010u));
    EXPECT_TRUE(wrapping.Allow(0x00000200u));
}

}  // namespace
}  // namespace glowmere
