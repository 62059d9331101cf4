/*
 * Keeps each group's cycle: a weighted draw picks the group, Take marks and counts off one of its
 * items, and Refill starts the next cycle. The played flags and failure counts run parallel to the
 * items, and SyncFlags resizes them before any indexed write.
 */
#include "runtime/show/media_group.h"

#include <algorithm>
#include <cstddef>

namespace glowmere {

MediaGroup::Draw MediaGroup::WeightedChoice(int r, const MediaGroup& pictures,
                                            const MediaGroup& movies, const MediaGroup& flash) {
    static constexpr MediaKind kKinds[] = {MediaKind::Picture, MediaKind::Movie, MediaKind::Flash};
    const Pick pick = WeightedChoice(r, {&pictures, &movies, &flash});
    return Draw{kKinds[pick.group], pick.offset};
}

MediaGroup::Pick MediaGroup::WeightedChoice(int r, const std::vector<const MediaGroup*>& groups) {
    if (groups.empty())
        return Pick{0, r};
    // later is the total of every group after the first; when it is 0, the first group gets the
    // draw even if r is past its own count.
    int later = 0;
    for (size_t i = 1; i < groups.size(); ++i)
        later += groups[i]->Remaining();
    const int first = groups.front()->Remaining();
    if (r < first || later == 0)
        return Pick{0, r};
    // Example: 3 pictures, 2 movies and 4 Flash items remain, and r = 5, so s = 2. That is not
    // below 2 after the movies but is below 6 after Flash, so Flash is picked with offset 2.
    const int s = r - first;
    int below = 0;
    for (size_t i = 1; i < groups.size(); ++i) {
        below += groups[i]->Remaining();
        if (s < below)
            return Pick{i, s};
    }
    return Pick{groups.size() - 1, s};
}

const SEFileInfo* MediaGroup::CurrentItem() const {
    if (current_ < 0 || current_ >= Count())
        return nullptr;
    return &items_[static_cast<size_t>(current_)];
}

void MediaGroup::Refill() {
    played_.assign(items_.size(), 0);
    failures_.resize(items_.size(), 0);
    remaining_ = Count();
    current_ = -1;
}

void MediaGroup::SyncFlags() {
    // Flags made for another list length (items added since the last refill) would
    // be read out of range.
    played_.resize(items_.size(), 0);
    failures_.resize(items_.size(), 0);
}

int MediaGroup::Take(int offset, int last, bool shuffle) {
    const int n = Count();
    if (n <= 0)
        return -1;
    SyncFlags();
    if (shuffle) {
        // At a cycle's start current_ is -1, so offset 0 gives -1, which is raised to 0. Example:
        // n = 5, current 3, offset 4 gives i = 2; if last is 2, i becomes 3, then moves past any
        // played items.
        int i = (current_ + offset) % n;
        if (i < 0)
            i = 0;
        if (n > 1 && i == last)
            i = (i + 1) % n;
        // A cycle never holds more picks than items, so a free one exists; the bound
        // only guards against a caller that breaks that.
        for (int guard = 0; played_[static_cast<size_t>(i)] && guard < n; ++guard)
            i = (i + 1) % n;
        current_ = i;
    } else {
        current_ = (current_ + 1) % n;
    }
    played_[static_cast<size_t>(current_)] = 1;
    // The max keeps a Take made after every item is played from pushing the count below 0.
    remaining_ = std::max(remaining_ - 1, 0);
    return current_;
}

int MediaGroup::NoteFailure(int index) {
    if (index < 0 || index >= Count())
        return 0;
    SyncFlags();
    return ++failures_[static_cast<size_t>(index)];
}

void MediaGroup::NoteSuccess(int index) {
    if (index < 0 || index >= Count())
        return;
    SyncFlags();
    failures_[static_cast<size_t>(index)] = 0;
}

bool MediaGroup::AllFailed() const {
    // The size check keeps flags of another length from counting, and an empty list is never all
    // failed.
    return !items_.empty() && failures_.size() == items_.size() &&
           std::all_of(failures_.begin(), failures_.end(), [](int n) { return n > 0; });
}

void MediaGroup::Remove(int index) {
    if (index < 0 || index >= Count())
        return;
    SyncFlags();
    const auto at = static_cast<ptrdiff_t>(index);
    // Only an unplayed item was still counted in remaining_.
    if (!played_[static_cast<size_t>(index)])
        remaining_ = std::max(remaining_ - 1, 0);
    items_.erase(items_.begin() + at);
    played_.erase(played_.begin() + at);
    failures_.erase(failures_.begin() + at);
    // current_ stays on the item before the gap, so the next unshuffled Take lands after the
    // dropped one; dropping a current item 0 gives -1.
    if (current_ >= index)
        --current_;
}

void MediaGroup::Clear() {
    items_.clear();
    failures_.clear();
    Refill();
}

}  // namespace glowmere
