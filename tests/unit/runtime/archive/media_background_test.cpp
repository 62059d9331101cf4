// A kind's background as the settings block and the strings keep it: read from the
// kind's own fields, written back into them and into nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/archive/media_background.h"

namespace glowmere {
namespace {

using Field = int32_t SaverSettings::*;

// The helpers below treat the settings block as this many int32_t values in a row, copying it to
// and from plain arrays, so they count on the block holding nothing else.
constexpr size_t kFieldCount = sizeof(SaverSettings) / sizeof(int32_t);

// Every field and every string different from every other.
void FillDistinct(SaverSettings& settings, SaverStrings& strings) {
    // The values are built in an array and copied over the whole block at once, so field i holds
    // 1000 + i (the third field holds 1002). Because no two fields share a value, reading from a
    // wrong field or writing into a neighbour shows up as a mismatch.
    int32_t fields[kFieldCount];
    for (size_t i = 0; i < kFieldCount; ++i)
        fields[i] = static_cast<int32_t>(1000 + i);
    std::memcpy(&settings, fields, sizeof settings);
    // The strings follow the same idea: "string 0", "string 1" and so on, each distinct.
    for (int i = 0; i < kSaverStringCount; ++i)
        strings[i] = "string " + std::to_string(i);
}

// The indexes of the fields in which two blocks differ.
std::vector<size_t> ChangedFields(const SaverSettings& a, const SaverSettings& b) {
    // Both blocks are copied into int32_t arrays and compared slot by slot. The indexes come out
    // in ascending order, which is why the store test sorts its expected list before comparing.
    int32_t left[kFieldCount];
    int32_t right[kFieldCount];
    std::memcpy(left, &a, sizeof a);
    std::memcpy(right, &b, sizeof b);
    std::vector<size_t> changed;
    for (size_t i = 0; i < kFieldCount; ++i) {
        if (left[i] != right[i])
            changed.push_back(i);
    }
    return changed;
}

// The index is found from the byte distance between the pointed-to field and the start of a block,
// divided by the size of an int32_t. A field 12 bytes in has index 3, the same index ChangedFields
// reports for it. The block's values are never read, only its addresses.
size_t IndexOf(Field field) {
    SaverSettings settings;
    return static_cast<size_t>(reinterpret_cast<const char*>(&(settings.*field)) -
                               reinterpret_cast<const char*>(&settings)) /
           sizeof(int32_t);
}

// For one kind, this holds the member pointers of the fields its background lives in and the index
// of its image path string. A null useImage together with an imagePath of -1 means the kind keeps
// no image.
struct Layout {
    MediaKind kind;
    // In the order of MediaBackground's values.
    Field start, randomStart, end, randomEnd, randomAngle, angle, gradient, useImage;
    int imagePath;
};

// Flash has no image fields, so it reads back with UseImage 0 and an empty path. Music is left out
// because it has no background at all.
const Layout kLayouts[] = {
    {MediaKind::Picture, &SaverSettings::PictureBgStartColor,
     &SaverSettings::PictureBgRandomStartColor, &SaverSettings::PictureBgEndColor,
     &SaverSettings::PictureBgRandomEndColor, &SaverSettings::PictureBgRandomAngle,
     &SaverSettings::PictureBgAngle, &SaverSettings::PictureBgGradient,
     &SaverSettings::PictureBgUseImage, PictureBgImagePath},
    {MediaKind::Movie, &SaverSettings::MovieBgStartColor, &SaverSettings::MovieBgRandomStartColor,
     &SaverSettings::MovieBgEndColor, &SaverSettings::MovieBgRandomEndColor,
     &SaverSettings::MovieBgRandomAngle, &SaverSettings::MovieBgAngle,
     &SaverSettings::MovieBgGradient, &SaverSettings::MovieBgUseImage, MovieBgImagePath},
    {MediaKind::Flash, &SaverSettings::FlashBgStartColor, &SaverSettings::FlashBgRandomStartColor,
     &SaverSettings::FlashBgEndColor, &SaverSettings::FlashBgRandomEndColor,
     &SaverSettings::FlashBgRandomAngle, &SaverSettings::FlashBgAngle,
     &SaverSettings::FlashBgGradient, nullptr, -1},
};

TEST(MediaBackgroundTest, EachKindIsReadFromItsOwnFields) {
    SaverSettings settings;
    SaverStrings strings;
    FillDistinct(settings, strings);
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(static_cast<int>(l.kind));
        // Every field holds a distinct value, so any field taken from another kind, or in another
        // order, fails one of the checks below.
        const MediaBackground bg = StoredBackground(l.kind, settings, strings);
        // The colours are kept in signed fields, so they are cast to COLORREF before the
        // comparison.
        EXPECT_EQ(bg.StartColor, static_cast<COLORREF>(settings.*l.start));
        EXPECT_EQ(bg.RandomStartColor, settings.*l.randomStart);
        EXPECT_EQ(bg.EndColor, static_cast<COLORREF>(settings.*l.end));
        EXPECT_EQ(bg.RandomEndColor, settings.*l.randomEnd);
        EXPECT_EQ(bg.RandomAngle, settings.*l.randomAngle);
        EXPECT_EQ(bg.Angle, settings.*l.angle);
        EXPECT_EQ(bg.Gradient, settings.*l.gradient);
        EXPECT_EQ(bg.UseImage, l.useImage ? settings.*l.useImage : 0);
        EXPECT_EQ(bg.ImagePath, l.imagePath >= 0 ? strings[l.imagePath] : "");

        // The record must carry the same colours, angle and gradient as the background it was made
        // from.
        const BackgroundRecord record = bg.Record();
        EXPECT_EQ(record.StartColor, bg.StartColor);
        EXPECT_EQ(record.EndColor, bg.EndColor);
        EXPECT_EQ(record.Angle, bg.Angle);
        EXPECT_EQ(record.Gradient, bg.Gradient);
    }
    // The sound has no background: it reads as a new block's.
    EXPECT_EQ(StoredBackground(MediaKind::Music, settings, strings), MediaBackground{});
}

TEST(MediaBackgroundTest, AStoredBackgroundChangesOnlyItsKindsFields) {
    // One background, with every field set away from its default, is stored into each kind in
    // turn.
    MediaBackground bg;
    bg.StartColor = RGB(1, 2, 3);
    bg.RandomStartColor = 1;
    bg.EndColor = 0xFFFFFF;  // the whole range of a colour survives the signed field
    bg.RandomEndColor = 1;
    bg.RandomAngle = 1;
    bg.Angle = 359;
    bg.Gradient = 1;
    bg.UseImage = 1;
    bg.ImagePath = "/pictures/back.jpg";

    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(static_cast<int>(l.kind));
        // Each kind starts from a freshly filled block and set of strings, so nothing written for
        // an earlier kind carries over.
        SaverSettings before;
        SaverStrings beforeStrings;
        FillDistinct(before, beforeStrings);
        SaverSettings settings = before;
        SaverStrings strings = beforeStrings;
        StoreBackground(l.kind, bg, settings, strings);

        // The expected indexes are those of the kind's own fields, skipping a null useImage. None
        // of the stored values falls in the filler range of 1000 and up, so each of these fields
        // must show as changed, and every other field must not.
        std::vector<size_t> expected;
        for (Field f : {l.start, l.randomStart, l.end, l.randomEnd, l.randomAngle, l.angle,
                        l.gradient, l.useImage}) {
            if (f != nullptr)
                expected.push_back(IndexOf(f));
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ChangedFields(before, settings), expected);
        for (int i = 0; i < kSaverStringCount; ++i) {
            // Every string except the kind's own image path must stay as it was. For Flash,
            // imagePath is -1, so all of them are checked.
            if (i != l.imagePath) {
                EXPECT_EQ(strings[i], beforeStrings[i]) << i;
            }
        }

        // What went in comes back out; a kind without an image has none.
        MediaBackground back = bg;
        // A kind without an image keeps neither flag nor path, so the expected read-back clears
        // both.
        if (l.imagePath < 0) {
            back.UseImage = 0;
            back.ImagePath.clear();
        }
        EXPECT_EQ(StoredBackground(l.kind, settings, strings), back);
    }

    // Music is stored into a default block: no field and no string may differ from a default one
    // afterwards.
    SaverSettings settings;
    SaverStrings strings;
    StoreBackground(MediaKind::Music, bg, settings, strings);
    EXPECT_TRUE(ChangedFields(SaverSettings{}, settings).empty());
    EXPECT_EQ(strings.s, SaverStrings{}.s);
}

}  // namespace
}  // namespace glowmere
