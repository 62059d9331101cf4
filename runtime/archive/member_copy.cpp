/*
 * Copies one member of a saver file into a file of its own. CopyMemberToTempFolder refuses a
 * member that is not in bounds, takes a copy name from TempCopyName, requires TempFolder to
 * succeed for it, opens the saver read-only and hands its descriptor to CopyMemberBytes.
 * CopyMemberBytes seeks to the member's offset and copies its Size bytes chunk by chunk. A failed
 * or cancelled copy leaves no file behind, and the caller learns the copy's path only on success.
 */
#include "runtime/archive/member_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "runtime/archive/posix_file.h"
#include "runtime/archive/temp_folder.h"

namespace glowmere {

// Copying stops with ArcCancelled when `cancel` is given and holds a nonzero value. The flag is
// tested before each chunk.
ArchiveResult CopyMemberBytes(int source, const SEFileInfo& info, const std::string& targetPath,
                              const std::atomic<int>* cancel) {
    if (::lseek(source, info.Offset, SEEK_SET) < 0) {
        return ArcReadError;
    }
    PosixFile out;
    if (!out.Open(targetPath, O_WRONLY | O_CREAT | O_TRUNC, 0600)) {
        return ArcCannotCreate;
    }
    // One chunk at a time, whatever the member's size. A buffer of our own keeps
    // copies on several worker threads apart.
    std::vector<char> chunk(kCopyChunkSize);
    ArchiveResult result = ArcOk;
    uint32_t copied = 0;
    // With a Size of 0 the loop never runs, and an empty file is left with ArcOk.
    while (copied < info.Size) {
        if (cancel && cancel->load()) {
            result = ArcCancelled;
            break;
        }
        // ReadUpTo may return fewer bytes than asked for. `copied` grows by what actually came, so
        // a short read only costs another turn of the loop.
        const size_t want = std::min<size_t>(info.Size - copied, chunk.size());
        const int64_t got = ReadUpTo(source, chunk.data(), want);
        if (got <= 0) {
            // The saver file ends (or fails) inside the member.
            result = ArcReadError;
            break;
        }
        if (!WriteAll(out.fd(), chunk.data(), static_cast<size_t>(got))) {
            result = ArcCannotCreate;
            break;
        }
        copied += static_cast<uint32_t>(got);
    }
    // A failing Close counts only when nothing failed before it, so the first error is the one
    // reported.
    if (!out.Close() && result == ArcOk) {
        result = ArcCannotCreate;
    }
    // Any error or a cancel unlinks the target, so no partial copy remains under that name.
    if (result != ArcOk) {
        ::unlink(targetPath.c_str());
    }
    return result;
}

ArchiveResult CopyMemberToTempFolder(const MemberSource& source, std::string& copyPath,
                                     const std::atomic<int>* cancel) {
    // A member that does not lie inside the saver file is refused before any file is named or
    // created.
    if (!source.InBounds) {
        return ArcReadError;
    }
    std::string path = TempCopyName(source.Member.Name);
    if (!TempFolder(path)) {
        return ArcCannotCreate;
    }
    PosixFile saver;
    if (!saver.Open(source.SaverPath, O_RDONLY)) {
        return ArcCannotOpen;
    }
    const ArchiveResult result = CopyMemberBytes(saver.fd(), source.Member, path, cancel);
    // `copyPath` is left as the caller had it unless the copy succeeded.
    if (result == ArcOk) {
        copyPath = path;
    }
    return result;
}

}  // namespace glowmere
