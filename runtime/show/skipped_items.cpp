// SkippedItems: one report per skipped item.
#include "runtime/show/skipped_items.h"

namespace glowmere {

void SkippedItems::Report(const SEFileInfo& item, const std::string& reason) {
    if (!sink_)
        return;
    // Under the lock, so that two reports of the same item never both get through
    // and lines of two threads never mix.
    std::lock_guard<std::mutex> guard(lock_);
    if (told_.emplace(item.Offset, item.Name).second)
        sink_(item.Name, reason);
}

}  // namespace glowmere
