// The recent-project list of the File menu: the projects last opened or saved,
// newest first, at most a fixed number of them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace glowmere {

class RecentFileList {
  public:
    explicit RecentFileList(size_t size) : size_(size) {}

    // Puts `path` first; an entry with the same path moves up instead of doubling,
    // and the oldest entry falls off a full list. An empty path is ignored.
    void Add(const std::string& path);
    // Removes entry `index`; later entries move up. Nothing for an index past the end.
    void Remove(size_t index);
    // Replaces the whole list, keeping the non-empty entries in order, without doubles.
    void SetEntries(const std::vector<std::string>& entries);

    const std::vector<std::string>& Entries() const { return entries_; }
    size_t Size() const { return size_; }

  private:
    size_t size_;
    std::vector<std::string> entries_;
};

}  // namespace glowmere
