// SkippedItems: the items the show could not play, each told once. Whoever runs
// the show (the saver, a test) hears which item was skipped and why through the
// sink of its inputs, so that a log or a terminal says what a show left out; the
// show itself goes on.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "runtime/archive/se_file_info.h"
#include "runtime/show/show_inputs.h"

namespace glowmere {

class SkippedItems {
  public:
    explicit SkippedItems(SkippedItemSink sink) : sink_(std::move(sink)) {}

    // `item` was skipped for `reason`: the sink hears of it the first time only,
    // however often the show comes round to the item again. Safe on any thread
    // (the music has one of its own).
    void Report(const SEFileInfo& item, const std::string& reason);

  private:
    const SkippedItemSink sink_;
    std::mutex lock_;
    // The members told of, by their place in the saver file and their name.
    std::set<std::pair<uint32_t, std::string>> told_;
};

}  // namespace glowmere
