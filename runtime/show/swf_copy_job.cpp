// The Flash copy worker.
#include "runtime/show/swf_copy_job.h"

#include <fcntl.h>

#include <exception>

#include "runtime/archive/posix_file.h"
#include "runtime/archive/temp_folder.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/graphics/graphics_helpers.h"

namespace glowmere {

namespace {

bool CopyMember(FlashCopyJob& job) {
    const SEFileInfo* info = job.Archive ? job.Archive->GetFileInfo(job.Member) : nullptr;
    if (info == nullptr)
        return false;
    std::string path = TempCopyName(info->Name);
    if (!TempFolder(path))
        return false;
    PosixFile saver;
    if (!saver.Open(job.SaverPath, O_RDONLY))
        return false;
    // Only a complete copy is played: a short one would load as a damaged file or
    // stand for another item's leftovers.
    if (job.Archive->ExtractFile(saver.fd(), job.Member, path) != ArcOk)
        return false;
    job.OutPath = path;
    return true;
}

}  // namespace

int CopySwfThread(FlashCopyJob& job) {
    job.Finished = 0;
    job.Succeeded = 0;
    job.OutPath.clear();
    try {
        job.Succeeded = CopyMember(job) ? 1 : 0;
        // The background is painted whether or not the copy worked, as the
        // scheduler leaves the buffer alone until Finished either way.
        if (job.Group.Gradient && job.TargetDC && !job.TargetDC->IsEmpty()) {
            DrawContext dc(*job.TargetDC);
            MakeGradient(dc, 0, 0, job.ScreenWidth, job.ScreenHeight, job.Group.StartColor,
                         job.Group.EndColor, job.Group.Angle);
        }
    } catch (const std::exception&) {
        // Out of memory for the copy's buffer: the item is given up.
    }
    job.Finished = 1;
    return 0;
}

}  // namespace glowmere
