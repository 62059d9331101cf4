// Copying one member's bytes out of a saver file into a file of its own. The
// archive reader copies through it, and so do the show's workers, which hold a copy
// of the member's record rather than the archive object (a worker may outlive it).
#pragma once

#include <atomic>
#include <string>

#include "runtime/archive/saver_archive.h"
#include "runtime/archive/se_file_info.h"

namespace glowmere {

// Copies the `info.Size` bytes at `info.Offset` of `source` (an open descriptor of
// the saver file) into a new file at `targetPath` (mode 0600); the source's position
// is left after the member. The caller has checked that the member lies inside the
// archive's member region. ArcOk; ArcCannotCreate when the target cannot be
// created or written; ArcReadError when the saver file cannot be read in full. A
// failed copy leaves no target file behind. When `cancel` is given and becomes
// non-zero, the copy ends before its next chunk with ArcCancelled.
ArchiveResult CopyMemberBytes(int source, const SEFileInfo& info, const std::string& targetPath,
                              const std::atomic<int>* cancel = nullptr);

// One member as a worker copies it out, held by value: the worker reaches neither
// the archive object nor anything else of its owner, so it may outlive both (a
// close lets a stalled worker go, and the archive goes with the program).
struct MemberSource {
    // The saver file; the worker opens a descriptor of its own on it.
    std::string SaverPath;
    // Name, offset and size, copied from the file table.
    SEFileInfo Member;
    // Asked of the archive when the source was made: the member lies inside the
    // archive's member region. A member outside it is never read.
    bool InBounds = false;
};

// Copies the member into the program's private temporary folder under its
// temporary name (TempCopyName). On ArcOk `copyPath` holds the copy's full path.
// ArcReadError for a member outside the archive or a saver file that ends early,
// ArcCannotOpen when the saver file cannot be opened, ArcCannotCreate when there is
// no temporary folder or the copy cannot be written, ArcCancelled as for
// CopyMemberBytes. A copy that fails leaves no file behind.
ArchiveResult CopyMemberToTempFolder(const MemberSource& source, std::string& copyPath,
                                     const std::atomic<int>* cancel = nullptr);

}  // namespace glowmere
