// The Text page's rules that need no window: the entries of its combo boxes, how a
// message's Kind and Flags show as kind, direction, marquee position and placement
// and how they come back, the limits of its fields, and how a typed message
// becomes the stored text and back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/text/text_params.h"

namespace glowmere {

// Characters the message field takes.
inline constexpr int kMessageLimit = 500;
// The effect duration field, in seconds.
inline constexpr int kMinEffectSeconds = 5;
inline constexpr int kMaxEffectSeconds = 60;
// What the duration field shows before a message is shown.
inline constexpr int kInitialEffectSeconds = 10;
// The marquee position field.
inline constexpr int kMaxMarqueePosition = 10000;
// The kind combo: entries 0 to 7 are the kinds, entry 8 the random kind.
inline constexpr int kRandomKindEntry = 8;
// A combo box without a selection.
inline constexpr int kNoEntry = -1;
// The flags a new message gets: random placement both ways.
inline constexpr int kNewMessageFlags = 0x8800;

// "Static Text" to "Flying letters", then "Random".
const std::vector<std::string>& KindNames();
// The date and time examples, "Insert date or time:" first.
const std::vector<std::string>& DateTimeExamples();

// Entry of the kind combo for a message's kind (8 for the random kind -1); kNoEntry
// for a kind the combo does not list.
int KindEntryOf(int kind);
// The kind an entry stands for (-1 for entry 8).
int KindOfEntry(int entry);
// The Flags a new object of `kind` starts with; the random kind takes those of
// "Static Text".
int DefaultFlagsOfKind(int kind);

// The direction list a kind loads into the direction combo.
enum class DirectionList { None, Move, FourWay, Interlace, Letters };
DirectionList DirectionListOf(int kind);
const std::vector<std::string>& DirectionEntries(DirectionList list);
// The entry that shows a message's direction; kNoEntry for a kind without a list or
// direction bits that no entry stands for.
int DirectionEntryOf(int kind, int flags);
// The direction bits an entry stores (0 for kNoEntry).
int DirectionBitsOf(int kind, int entry);
// The part of Flags that the direction list expresses: the direction bits, and for
// "Move" also its "from center" bit 0x10.
int DirectionPartOf(int kind, int flags);

// A marquee's position across its motion. Sideways runs show the "Set Position"
// list, all others the "Use Position" list; they differ only in their wording.
enum class MarqueeList { SetPosition, UsePosition };
MarqueeList MarqueeListFor(int directionEntry);
const std::vector<std::string>& MarqueeEntries(MarqueeList list);
// Entry 0 for none of the position bits (the number in X is used), else 1 for 0x20,
// 2 for 0x40, 3 for 0x10, 4 for 0x80.
int MarqueeEntryOf(int flags);
int MarqueeBitsOf(int entry);

// The placement combos: "Random", then the three named places.
const std::vector<std::string>& HorizontalPlaces();
const std::vector<std::string>& VerticalPlaces();
// What a placement combo shows: the named place of the nibble, or the coordinate
// as a number when the nibble is 0.
std::string PlacementText(int flags, int coordinate, bool horizontal);
// A placement combo's text read back: the nibble of a named place, or (nibble 0) the
// coordinate the text holds as a decimal number.
struct Placement {
    int bits = 0;
    std::optional<int> coordinate;
};
Placement ReadPlacement(const std::string& text, bool horizontal);

// What the effect controls show for one message.
struct TextItemView {
    int kindEntry = kNoEntry;
    DirectionList directionList = DirectionList::None;
    int directionEntry = kNoEntry;
    // The marquee's position combo and number field.
    bool marqueeShown = false;
    MarqueeList marqueeList = MarqueeList::UsePosition;
    int marqueeEntry = kNoEntry;
    std::string marqueeNumber;
    // The two placement combos and their labels.
    bool placementShown = false;
    std::string horizontalText;
    std::string verticalText;
    // Within kMinEffectSeconds to kMaxEffectSeconds, as the field can show it.
    int durationSeconds = kInitialEffectSeconds;

    friend bool operator==(const TextItemView&, const TextItemView&) = default;
};

TextItemView ShowTextItem(const TextParams& item);
// Takes what the controls hold now into `item`; `shown` is what ShowTextItem gave
// for it. A field that shows the item's value unchanged leaves it alone: a duration
// the field cannot show (below 5 s, or not whole seconds) stays until the user sets
// another, and a direction that a kind's list does not express is kept. True when
// the item changed (or the kind combo names another kind than the item's).
bool ApplyTextItem(TextParams& item, const TextItemView& shown, const TextItemView& now);

// The message as typed (lines broken by "\n", "\r\n" or "\r") as it is stored: white
// space trimmed at the end, each line break as the two characters backslash and "n".
std::string EncodeMessageText(const std::string& typed);
// The stored text for editing: each backslash-"n" pair as a line break.
std::string DecodeMessageText(const std::string& stored);
// The counter next to the list: empty for an empty list, "(count)" without a
// selection, "(selection/count)" with the 1-based selection.
std::string MessageCounterText(int count, int selection);

}  // namespace glowmere
