// What the archive writer reports to while it writes a saver file, and the flag
// through which the person watching can cancel it.
#pragma once

#include <atomic>
#include <functional>

namespace glowmere {

// The progress window's part that the writer sees. The writer tests the continue
// flag before every member, every chunk of member data and every file table entry;
// clearing it (from any thread) cancels the write.
class ArchiveProgress {
  public:
    virtual ~ArchiveProgress() = default;
    std::atomic<int> m_bContinue{1};
};

// The writer's steps, as passed to the callback.
enum ArchiveProgressCode : int {
    ProgressMemberStart = 1,     // before member `index` is packed
    ProgressWriteStart = 2,      // at the start, before the runtime is looked up
    ProgressFileClosed = 5,      // at the end of every write, whatever the result
    ProgressRuntimeWritten = 6,  // after the runtime program was written
    ProgressConvertFailed = 8,   // member `index` could not be converted; it is left out
    ProgressConverted = 11,      // member `index` was converted to a temporary JPEG
};

// callback(progress object, code, member index); the index is 0 where no member is meant.
using ArchiveCallback = std::function<void(ArchiveProgress* progress, int code, int index)>;

}  // namespace glowmere
