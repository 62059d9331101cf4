/*
 * Keeps a newest-first list of distinct non-empty paths capped at size_: Add moves a path to the
 * front or inserts it there and trims the tail, SetEntries rebuilds the list from saved entries,
 * and Remove deletes by position.
 */
#include "editor/document/recent_file_list.h"

#include <algorithm>

namespace glowmere {

void RecentFileList::Add(const std::string& path) {
    // A list whose size is 0 always stays empty.
    if (path.empty() || size_ == 0)
        return;
    const auto same = std::find(entries_.begin(), entries_.end(), path);
    if (same != entries_.end())
        entries_.erase(same);
    entries_.insert(entries_.begin(), path);
    if (entries_.size() > size_)
        entries_.resize(size_);
}

void RecentFileList::Remove(size_t index) {
    if (index < entries_.size())
        entries_.erase(entries_.begin() + static_cast<long>(index));
}

void RecentFileList::SetEntries(const std::vector<std::string>& entries) {
    entries_.clear();
    for (const std::string& entry : entries) {
        // Stops once size_ distinct entries are kept, e.g. size 2 with a, a, b, c keeps a and b.
        if (entries_.size() == size_)
            break;
        if (!entry.empty() && std::find(entries_.begin(), entries_.end(), entry) == entries_.end())
            entries_.push_back(entry);
    }
}

}  // namespace glowmere
