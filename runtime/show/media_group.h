// MediaGroup: one kind of the show's items (pictures, movies or Flash items): the
// list taken from the archive, which of them the current cycle has shown, how many
// it has still to show, the current one, and the kind's background. Each kind's
// player holds its group and reads its item and its background there; the
// scheduler draws the next item through the players' groups.
#pragma once

#include <vector>

#include "runtime/archive/se_file_info.h"
#include "runtime/base/media_kind.h"
#include "runtime/pictures/picture_load_job.h"

namespace glowmere {

class MediaGroup {
  public:
    // The kind a draw fell on, and the offset its item is picked with.
    struct Draw {
        MediaKind kind = MediaKind::Picture;
        int offset = 0;
    };

    // The weighted choice of the next kind: `r` is a random number below the
    // remaining items of all three kinds, so every remaining item has the same
    // chance and the kinds interleave in proportion to what they have left. A movie
    // is picked with the offset r less the remaining pictures, and so is a Flash
    // item (the offset is not reduced by the remaining movies).
    static Draw WeightedChoice(int r, const MediaGroup& pictures, const MediaGroup& movies,
                               const MediaGroup& flash);
    // The same over the show's groups in their order (pictures first): the index of
    // the group the draw fell on, and the offset. Every group after the first is
    // picked with r less the first group's remaining items.
    struct Pick {
        size_t group = 0;
        int offset = 0;
    };
    static Pick WeightedChoice(int r, const std::vector<const MediaGroup*>& groups);

    std::vector<SEFileInfo>& Items() { return items_; }
    const std::vector<SEFileInfo>& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    // The item being shown (or shown last), -1 at the start of a cycle.
    int Current() const { return current_; }
    const SEFileInfo* CurrentItem() const;
    // Items of this cycle not yet shown.
    int Remaining() const { return remaining_; }
    // One flag per item: shown in this cycle.
    const std::vector<int>& Played() const { return played_; }

    // A new cycle: every item to be shown once more, none played, none current.
    void Refill();
    // Takes the next item of the cycle, marks it played and counts it off; returns
    // its index, -1 when the list is empty. With `shuffle`: the item `offset` places
    // after the current one (0 when that is negative), moved on past `last` when
    // the list holds two items or more, then past those already played. Without: the
    // one after the current one.
    int Take(int offset, int last, bool shuffle);
    // Makes `index` the current item without counting anything off (the show's one
    // picture is shown again and again).
    void SetCurrent(int index) { current_ = index; }

    // Item `index` could not be shown (its copy or its player failed): the number of
    // its attempts in a row that failed, this one included. Cycles do not reset it.
    int NoteFailure(int index);
    // Item `index` was shown: its run of failures ends.
    void NoteSuccess(int index);
    // Every item's last attempt failed (false for an empty list).
    bool AllFailed() const;
    // Drops item `index` for the rest of the show. The cycle's counts stay right: an
    // item not yet shown in it no longer waits, and the item after a dropped current
    // one comes next.
    void Remove(int index);
    // Drops every item.
    void Clear();

    BackgroundRecord& Background() { return background_; }
    const BackgroundRecord& Background() const { return background_; }

  private:
    // The flags follow the list when items were added or taken away directly.
    void SyncFlags();

    std::vector<SEFileInfo> items_;
    std::vector<int> played_;
    std::vector<int> failures_;  // per item: failed attempts in a row
    int remaining_ = 0;
    int current_ = -1;
    BackgroundRecord background_;
};

}  // namespace glowmere
