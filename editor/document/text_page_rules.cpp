/*
 * Translates between a message's stored kind and flag bits and the entries of the Text page's
 * lists: kind, direction, marquee position, and horizontal and vertical placement. ShowTextItem
 * turns stored parameters into a TextItemView, and ApplyTextItem writes back only the controls
 * that differ from what was shown, so stored bits a list cannot show survive until the user picks
 * another entry. Each list has a table of entry bits in list order, and flags are read back in the
 * same order so that a stored value maps to the entry that would store it. Message text is stored
 * with its line breaks written as backslash-n pairs and its trailing blanks removed.
 */
#include "editor/document/text_page_rules.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#include "runtime/text/text_chars.h"
#include "runtime/text/text_effect_factory.h"
#include "runtime/text/txt_effect.h"

namespace glowmere {
namespace {

constexpr int kMarqueeKind = 4;
// Used only for Move messages, where DirectionMask counts it as part of the direction.
constexpr int kMoveCenterBit = 0x10;
// Covers all four marquee entry bits, 0x10 | 0x20 | 0x40 | 0x80, which are cleared together before
// a new one is set.
constexpr int kMarqueePositionMask = 0xF0;

// "Right to left", "Left to Right", "Bottom to Top", "Top to Bottom".
constexpr std::array<int, 4> kPlainDirectionBits = {0x2, 0x1, 0x4, 0x8};
// Entries 4 and 5 combine a plain direction with kMoveCenterBit: 0x11 is 0x1 + 0x10, and 0x18 is
// 0x8 + 0x10.
constexpr std::array<int, 7> kMoveBits = {0x2, 0x1, 0x4, 0x8, 0x11, 0x18, 15};
constexpr std::array<int, 5> kFourWayBits = {0x2, 0x1, 0x4, 0x8, 15};
constexpr std::array<int, 3> kInterlaceBits = {0x1, 0x2, 0x4};
// Entries 4 to 7 combine a bit from 0x2 or 0x1 with a bit from 0x4 or 0x8, e.g. 0x6 = 0x2 | 0x4,
// which DirectionEntryOf reads back as entry 4, and 0x9 = 0x1 | 0x8, read back as entry 7.
constexpr std::array<int, 9> kLetterBits = {0x2, 0x1, 0x4, 0x8, 0x6, 0xA, 0x5, 0x9, 15};
// Entry 0 sets no bit, so choosing it clears the marquee position bits.
constexpr std::array<int, 5> kMarqueeBits = {0, 0x20, 0x40, 0x10, 0x80};
constexpr std::array<int, 4> kHorizontalBits = {0x8000, 0x1000, 0x2000, 0x4000};
constexpr std::array<int, 4> kVerticalBits = {0x0800, 0x0100, 0x0200, 0x0400};

// An entry outside the table gives 0, so an unknown list choice clears the bits the caller masks
// out.
template <size_t N>
int BitsAt(const std::array<int, N>& bits, int entry) {
    return entry >= 0 && entry < static_cast<int>(N) ? bits[static_cast<size_t>(entry)] : 0;
}

bool Horizontal(int direction) {
    // True when bit 0x1 or 0x2 is set, the two bits of the first two entries in every direction
    // table.
    return (direction & 0x3) != 0;
}

// The first entry, in the order of `bits`, whose bit `value` has; kNoEntry for none.
template <size_t N>
int FirstEntryWithBit(int value, const std::array<int, N>& bits) {
    for (size_t i = 0; i < N; ++i) {
        if (value & bits[i])
            return static_cast<int>(i);
    }
    return kNoEntry;
}

// As the classic conversion reads a number: white space, a sign, digits, and
// nothing from the first other character on; held within the int range.
int ReadDecimal(const std::string& text) {
    // strtoll stops at the first non-digit and saturates on overflow: " -12px" gives -12, "abc"
    // gives 0, and a 20-digit number becomes INT_MAX after the clamp.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int DirectionMask(int kind) {
    // Move messages carry kMoveCenterBit in their direction part, so replacing a Move direction
    // also sets or clears that bit; for other kinds it is left alone.
    return DirectionListOf(kind) == DirectionList::Move
               ? CTxtEffect::kDirectionMask | kMoveCenterBit
               : CTxtEffect::kDirectionMask;
}

bool IsTrailingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

const std::vector<std::string>& KindNames() {
    // The list order is the kind-entry order that KindEntryOf and KindOfEntry map to.
    static const std::vector<std::string> names = {
        "Static Text",       "Move",           "Gliding",
        "Flying Text",       "Marquee",        "Text Interlace",
        "Typewriter effect", "Flying letters", "Random"};
    return names;
}

const std::vector<std::string>& DateTimeExamples() {
    // The first entry is a prompt rather than a pattern; the others show the ## date and $$ time
    // tokens.
    static const std::vector<std::string> examples = {"Insert date or time:",
                                                      "It is $$TIME at ##DATE",
                                                      "##DATE",
                                                      "##DD ##MMM ##YYYY",
                                                      "##SHORTDATE",
                                                      "##MM/##DD/##YYYY",
                                                      "##MM.##DD.##YY",
                                                      "$$TIME",
                                                      "$$HH:$$MM $$TT",
                                                      "$$H:$$M:$$S"};
    return examples;
}

int KindEntryOf(int kind) {
    // The random kind has its own entry; any other kind outside the known range gets kNoEntry,
    // which ApplyTextItem treats as no kind change.
    if (kind == kRandomTextKind)
        return kRandomKindEntry;
    return kind >= 0 && kind < kTextKindCount ? kind : kNoEntry;
}

int KindOfEntry(int entry) {
    // Every other entry is the kind number itself, the inverse of KindEntryOf for valid kinds.
    return entry == kRandomKindEntry ? kRandomTextKind : entry;
}

int DefaultFlagsOfKind(int kind) {
    // The random kind takes kind 0's flags, and a kind the factory cannot make falls back to a
    // default CTxtEffect's flags.
    const std::unique_ptr<CTxtEffect> effect =
        CreateTextEffectOfKind(kind == kRandomTextKind ? 0 : kind);
    return effect ? effect->Flags : CTxtEffect().Flags;
}

DirectionList DirectionListOf(int kind) {
    // Kinds 0 and 6, and any kind not listed, have no direction list.
    switch (kind) {
        case 1:
            return DirectionList::Move;
        case 2:
        case 3:
        case 4:
            return DirectionList::FourWay;
        case 5:
            return DirectionList::Interlace;
        case 7:
            return DirectionList::Letters;
        default:
            return DirectionList::None;
    }
}

const std::vector<std::string>& DirectionEntries(DirectionList list) {
    static const std::vector<std::string> none;
    static const std::vector<std::string> move = {"Right to Left",
                                                  "Left to Right",
                                                  "Bottom to Top",
                                                  "Top to Bottom",
                                                  "From center Horizontally",
                                                  "From center vertically",
                                                  "Random"};
    static const std::vector<std::string> fourWay = {"Right to left", "Left to Right",
                                                     "Bottom to Top", "Top to Bottom", "Random"};
    static const std::vector<std::string> interlace = {"Horizontal", "Vertical", "Points"};
    static const std::vector<std::string> letters = {
        "From Left",        "From Right",     "From Top",          "From Bottom", "From Left Top",
        "From Left Bottom", "From Right Top", "From Right Bottom", "Random"};
    switch (list) {
        case DirectionList::Move:
            return move;
        case DirectionList::FourWay:
            return fourWay;
        case DirectionList::Interlace:
            return interlace;
        case DirectionList::Letters:
            return letters;
        case DirectionList::None:
            break;
    }
    return none;
}

int DirectionEntryOf(int kind, int flags) {
    // Only the direction bits decide the entry, apart from kMoveCenterBit, which the Move case
    // reads from the full flags.
    const int d = flags & CTxtEffect::kDirectionMask;
    const bool random = d == CTxtEffect::kRandomDirection;
    // The first of the four plain directions that d has, tested in list order.
    const int plain = FirstEntryWithBit(d, kPlainDirectionBits);
    switch (DirectionListOf(kind)) {
        case DirectionList::Move:
            if (random)
                return 6;
            // Either centred direction shows as itself, so that it comes back as it
            // was stored.
            if (flags & kMoveCenterBit)
                return Horizontal(d) ? 4 : 5;
            // With no plain bit set, Move shows entry 5 and the four-way lists show entry 3, so an
            // empty direction still selects an entry.
            return plain == kNoEntry ? 5 : plain;
        case DirectionList::FourWay:
            if (random)
                return 4;
            return plain == kNoEntry ? 3 : plain;
        case DirectionList::Interlace:
            // Tests 0x1 and then 0x2; any other value, zero included, shows as entry 2.
            return (d & 0x1) ? 0 : (d & 0x2) ? 1 : 2;
        case DirectionList::Letters:
            if (random)
                return 8;
            if (d & 0x2)
                return (d & 0x4) ? 4 : (d & 0x8) ? 5 : 0;
            if (d & 0x1)
                return (d & 0x4) ? 6 : (d & 0x8) ? 7 : 1;
            // Only 0x4 or 0x8 can remain here, giving entry 2 or 3; with neither set the result is
            // kNoEntry.
            return plain;
        case DirectionList::None:
            break;
    }
    return kNoEntry;
}

int DirectionBitsOf(int kind, int entry) {
    // Maps a list entry back to stored bits for the kind's list; an entry past the table, or a
    // kind without a list, gives 0.
    switch (DirectionListOf(kind)) {
        case DirectionList::Move:
            return BitsAt(kMoveBits, entry);
        case DirectionList::FourWay:
            return BitsAt(kFourWayBits, entry);
        case DirectionList::Interlace:
            return BitsAt(kInterlaceBits, entry);
        case DirectionList::Letters:
            return BitsAt(kLetterBits, entry);
        case DirectionList::None:
            break;
    }
    return 0;
}

int DirectionPartOf(int kind, int flags) {
    return flags & DirectionMask(kind);
}

MarqueeList MarqueeListFor(int directionEntry) {
    // Only direction entries 0 and 1 use the Set Position list; every other entry, random
    // included, uses the Use Position list.
    return directionEntry == 0 || directionEntry == 1 ? MarqueeList::SetPosition
                                                      : MarqueeList::UsePosition;
}

const std::vector<std::string>& MarqueeEntries(MarqueeList list) {
    static const std::vector<std::string> setList = {
        "Set Position", "On Top of screen", "At Bottom of screen", "Center of screen", "Random"};
    static const std::vector<std::string> useList = {
        "Use Position", "On Top of screen", "On bottom of screen", "Center of screen", "Random"};
    return list == MarqueeList::SetPosition ? setList : useList;
}

int MarqueeEntryOf(int flags) {
    // Bits are tested in entry order 1 to 4, so when several are set the lowest entry wins, e.g.
    // 0x30 shows entry 1.
    if (flags & 0x20)
        return 1;
    if (flags & 0x40)
        return 2;
    if (flags & 0x10)
        return 3;
    if (flags & 0x80)
        return 4;
    return 0;
}

int MarqueeBitsOf(int entry) {
    return BitsAt(kMarqueeBits, entry);
}

const std::vector<std::string>& HorizontalPlaces() {
    static const std::vector<std::string> places = {"Random", "Left of screen", "Middle of screen",
                                                    "Right side of screen"};
    return places;
}

const std::vector<std::string>& VerticalPlaces() {
    static const std::vector<std::string> places = {"Random", "Top of screen ", "Middle of screen",
                                                    "Bottom of screen"};
    return places;
}

std::string PlacementText(int flags, int coordinate, bool horizontal) {
    // The mask keeps only the placement bits; zero means an explicit coordinate, which shows as
    // its number, e.g. X 120 shows "120".
    const int nibble =
        flags & (horizontal ? CTxtEffect::kHorizontalMask : CTxtEffect::kVerticalMask);
    if (nibble == 0)
        return std::to_string(coordinate);
    // The table is searched in its order, e.g. horizontal bit 0x1000 gives entry 1, "Left of
    // screen".
    const int entry = horizontal ? FirstEntryWithBit(nibble, kHorizontalBits)
                                 : FirstEntryWithBit(nibble, kVerticalBits);
    return (horizontal ? HorizontalPlaces() : VerticalPlaces())[static_cast<size_t>(entry)];
}

Placement ReadPlacement(const std::string& text, bool horizontal) {
    const std::vector<std::string>& places = horizontal ? HorizontalPlaces() : VerticalPlaces();
    // Only an exact match of a list name counts, spaces included.
    const auto named = std::find(places.begin(), places.end(), text);
    if (named != places.end()) {
        const int entry = static_cast<int>(named - places.begin());
        return {horizontal ? BitsAt(kHorizontalBits, entry) : BitsAt(kVerticalBits, entry), {}};
    }
    // Any other text is a coordinate with no placement bits, e.g. "300" gives bits 0 and
    // coordinate 300.
    return {0, ReadDecimal(text)};
}

TextItemView ShowTextItem(const TextParams& item) {
    TextItemView view;
    view.kindEntry = KindEntryOf(item.Kind);
    // Duration is stored in milliseconds and shown in whole seconds within the page's range, e.g.
    // 4500 becomes 4 before the clamp.
    view.durationSeconds = std::clamp(item.Duration / 1000, kMinEffectSeconds, kMaxEffectSeconds);
    view.horizontalText = PlacementText(item.Flags, item.X, true);
    view.verticalText = PlacementText(item.Flags, item.Y, false);
    view.directionList = DirectionListOf(item.Kind);
    view.directionEntry = DirectionEntryOf(item.Kind, item.Flags);
    if (item.Kind == kMarqueeKind) {
        view.marqueeShown = true;
        view.marqueeList = MarqueeListFor(view.directionEntry);
        view.marqueeEntry = MarqueeEntryOf(item.Flags);
        // A marquee shows its X as the number beside the position list instead of the placement
        // texts.
        view.marqueeNumber = std::to_string(item.X);
    } else {
        // Random-kind messages get no placement controls.
        view.placementShown = item.Kind != kRandomTextKind;
    }
    return view;
}

bool ApplyTextItem(TextParams& item, const TextItemView& shown, const TextItemView& now) {
    bool changed = false;
    // A kind change only marks the result; the kind itself is not written here.
    if (now.kindEntry != kNoEntry && KindOfEntry(now.kindEntry) != item.Kind)
        changed = true;

    // Written only when the control moved since it was shown and differs from the stored value, so
    // a stored duration outside the shown range stays as stored unless the user changes it.
    if (now.durationSeconds != shown.durationSeconds &&
        item.Duration != now.durationSeconds * 1000) {
        item.Duration = now.durationSeconds * 1000;
        changed = true;
    }

    const bool marquee = item.Kind == kMarqueeKind;
    // The number is used only while the position entry is 0; a named position ignores it.
    if (marquee && now.marqueeEntry == 0 && now.marqueeNumber != shown.marqueeNumber) {
        const int x = ReadDecimal(now.marqueeNumber);
        if (x != item.X) {
            item.X = x;
            changed = true;
        }
    }

    if (DirectionListOf(item.Kind) != DirectionList::None &&
        now.directionEntry != shown.directionEntry) {
        const int bits = DirectionBitsOf(item.Kind, now.directionEntry);
        // Compared with the stored direction part, so choosing the entry that is already stored
        // reports no change.
        if (bits != DirectionPartOf(item.Kind, item.Flags)) {
            // Only the kind's direction mask is cleared, so placement and marquee bits are kept.
            item.Flags = (item.Flags & ~DirectionMask(item.Kind)) | bits;
            changed = true;
        }
    }

    if (marquee) {
        if (now.marqueeEntry != shown.marqueeEntry) {
            const int bits = MarqueeBitsOf(now.marqueeEntry);
            if ((item.Flags & kMarqueePositionMask) != bits) {
                item.Flags = (item.Flags & ~kMarqueePositionMask) | bits;
                changed = true;
            }
        }
        // Marquee messages stop here because the placement texts do not apply to them.
        return changed;
    }

    auto applyPlacement = [&](const std::string& text, const std::string& shownText,
                              bool horizontal) {
        // An untouched placement control keeps both the stored bits and the coordinate.
        if (text == shownText)
            return;
        const int mask = horizontal ? CTxtEffect::kHorizontalMask : CTxtEffect::kVerticalMask;
        const Placement place = ReadPlacement(text, horizontal);
        const int flags = (item.Flags & ~mask) | place.bits;
        int32_t& coordinate = horizontal ? item.X : item.Y;
        // A named place keeps the old coordinate, while a number clears the placement bits and
        // stores itself; e.g. horizontal "Middle of screen" sets 0x2000 and leaves X as it was.
        if (flags != item.Flags || (place.coordinate && *place.coordinate != coordinate)) {
            item.Flags = flags;
            if (place.coordinate)
                coordinate = *place.coordinate;
            changed = true;
        }
    };
    applyPlacement(now.horizontalText, shown.horizontalText, true);
    applyPlacement(now.verticalText, shown.verticalText, false);
    return changed;
}

// Trailing blanks and line ends are dropped first, then each CR LF pair, lone CR or lone LF
// becomes a backslash followed by n; e.g. a, CR, LF, b, LF, space is stored as a, backslash, n, b.
std::string EncodeMessageText(const std::string& typed) {
    size_t end = typed.size();
    while (end > 0 && IsTrailingSpace(typed[end - 1]))
        --end;
    std::string stored;
    stored.reserve(end);
    for (size_t i = 0; i < end; ++i) {
        const char c = typed[i];
        if (c == '\r' || c == '\n') {
            stored += "\\n";
            if (c == '\r' && i + 1 < end && typed[i + 1] == '\n')
                ++i;
        } else {
            stored += c;
        }
    }
    return stored;
}

std::string DecodeMessageText(const std::string& stored) {
    return ReplaceBackslashN(stored);
}

std::string MessageCounterText(int count, int selection) {
    // No messages gives an empty text, no selection shows only the count, e.g. "(5)", and
    // selection 2 of 5 shows "(3/5)".
    if (count <= 0)
        return {};
    if (selection < 0)
        return "(" + std::to_string(count) + ")";
    return "(" + std::to_string(selection + 1) + "/" + std::to_string(count) + ")";
}

}  // namespace glowmere
