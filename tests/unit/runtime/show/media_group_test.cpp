// One media group on its own: the weighted choice between the kinds, and the
// cycles of items it takes with and without shuffling.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/base/crt_random.h"
#include "runtime/show/media_group.h"

namespace glowmere {
namespace {

MediaGroup GroupOf(int n) {
    MediaGroup group;
    for (int i = 0; i < n; ++i) {
        SEFileInfo item;
        item.Name = "item" + std::to_string(i);
        item.Index = i;
        group.Items().push_back(item);
    }
    group.Refill();
    return group;
}

// Takes `n` items with draws from `random`, as the scheduler draws its offsets.
std::vector<int> TakeCycle(MediaGroup& group, int last, bool shuffle, CrtRandom& random) {
    std::vector<int> taken;
    while (group.Remaining() > 0) {
        const int offset = random.Next() % group.Remaining();
        taken.push_back(group.Take(offset, last, shuffle));
        EXPECT_EQ(group.Current(), taken.back());
        EXPECT_EQ(group.CurrentItem()->Index, taken.back());
    }
    return taken;
}

TEST(MediaGroup, EveryCycleShowsEachItemOnceAndNeverStartsWithTheLastShown) {
    for (const int n : {1, 2, 3, 7}) {
        SCOPED_TRACE(n);
        MediaGroup group = GroupOf(n);
        CrtRandom random(static_cast<uint32_t>(n));
        int last = -1;
        for (int cycle = 0; cycle < 50; ++cycle) {
            const std::vector<int> taken = TakeCycle(group, last, true, random);
            std::vector<int> sorted = taken;
            std::sort(sorted.begin(), sorted.end());
            std::vector<int> all(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                all[static_cast<size_t>(i)] = i;
            ASSERT_EQ(sorted, all) << "cycle " << cycle;
            EXPECT_TRUE(std::all_of(group.Played().begin(), group.Played().end(),
                                    [](int played) { return played == 1; }));
            if (n > 1 && last != -1) {
                EXPECT_NE(taken.front(), last) << "cycle " << cycle;
            }
            last = group.Current();
            group.Refill();
            EXPECT_EQ(group.Current(), -1);
            EXPECT_EQ(group.Remaining(), n);
        }
    }
}

TEST(MediaGroup, WithoutShufflingItemsComeInOrderWhateverTheDraw) {
    MediaGroup group = GroupOf(4);
    CrtRandom random(9);
    EXPECT_EQ(TakeCycle(group, -1, false, random), (std::vector<int>{0, 1, 2, 3}));
    group.Refill();
    EXPECT_EQ(TakeCycle(group, 3, false, random), (std::vector<int>{0, 1, 2, 3}));
}

TEST(MediaGroup, ShuffledPicksStartAtTheOffsetFromTheCurrentItem) {
    MediaGroup group = GroupOf(5);
    EXPECT_EQ(group.Take(2, -1, true), 1);  // (-1 + 2) mod 5
    EXPECT_EQ(group.Take(0, -1, true), 2);  // item 1 was played: the next free one
    EXPECT_EQ(group.Take(4, -1, true), 3);  // (2 + 4) mod 5 = 1 is played, 2 too
    EXPECT_EQ(group.Remaining(), 2);
    group.Refill();
    EXPECT_EQ(group.Take(0, 0, true), 1) << "the item shown last is passed over";
    MediaGroup empty;
    EXPECT_EQ(empty.Take(0, -1, true), -1);
    EXPECT_EQ(empty.CurrentItem(), nullptr);
}

TEST(MediaGroup, TheWeightedChoiceSplitsTheDrawByWhatEachKindHasLeft) {
    MediaGroup pictures = GroupOf(3), movies = GroupOf(2), flash = GroupOf(2);
    const struct {
        int r;
        MediaKind kind;
        int offset;
    } cases[] = {
        {0, MediaKind::Picture, 0}, {2, MediaKind::Picture, 2}, {3, MediaKind::Movie, 0},
        {4, MediaKind::Movie, 1},   {5, MediaKind::Flash, 2},   {6, MediaKind::Flash, 3},
    };
    for (const auto& c : cases) {
        const MediaGroup::Draw draw = MediaGroup::WeightedChoice(c.r, pictures, movies, flash);
        EXPECT_EQ(draw.kind, c.kind) << c.r;
        EXPECT_EQ(draw.offset, c.offset) << c.r;
    }
    // Only pictures left: every draw is a picture.
    MediaGroup none;
    EXPECT_EQ(MediaGroup::WeightedChoice(0, pictures, none, none).kind, MediaKind::Picture);
    // No pictures left: the draw goes to the movies and Flash items.
    MediaGroup noPictures;
    EXPECT_EQ(MediaGroup::WeightedChoice(0, noPictures, movies, flash).kind, MediaKind::Movie);
    EXPECT_EQ(MediaGroup::WeightedChoice(2, noPictures, movies, flash).kind, MediaKind::Flash);
}

// The choice over the players' groups in the show's order, as a fourth kind would
// join it: the first group takes r, every later one r less the first group's
// remaining items, and a draw past them all goes to the last.
TEST(MediaGroup, TheWeightedChoiceOverAnyNumberOfGroupsKeepsTheFirstGroupsOffset) {
    MediaGroup first = GroupOf(2), second = GroupOf(1), third = GroupOf(2), fourth = GroupOf(1);
    MediaGroup none;
    const struct {
        int r;
        std::vector<const MediaGroup*> groups;
        size_t group;
        int offset;
    } cases[] = {
        {1, {&first, &second, &third, &fourth}, 0, 1},
        {2, {&first, &second, &third, &fourth}, 1, 0},
        {4, {&first, &second, &third, &fourth}, 2, 2},
        {5, {&first, &second, &third, &fourth}, 3, 3},
        {9, {&first, &second, &third, &fourth}, 3, 7},
        // Nothing left after the first group: every draw is its own.
        {5, {&first, &none, &none}, 0, 5},
        // An empty group in between is passed over.
        {2, {&first, &none, &third}, 2, 0},
        {3, {&none, &second, &third}, 2, 3},
    };
    for (const auto& c : cases) {
        const MediaGroup::Pick pick = MediaGroup::WeightedChoice(c.r, c.groups);
        EXPECT_EQ(pick.group, c.group) << c.r;
        EXPECT_EQ(pick.offset, c.offset) << c.r;
    }
}

}  // namespace
}  // namespace glowmere
