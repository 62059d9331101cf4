#include "editor/build/editor_saver_writer.h"

#include "editor/build/embedded_runtime.h"
#include "editor/build/jpeg_conversion.h"

namespace glowmere {

ArchiveResult WriteEditorSaver(SelfExtractor& job, int resourceId, const std::string& outputPath,
                               const ArchiveCallback& callback, ArchiveProgress* progress) {
    UseJpegConversion(job);
    return job.WriteScreenSaverFile(FindRuntimeResource(resourceId), outputPath, callback,
                                    progress);
}

}  // namespace glowmere
