// How the editor's Build, Test and Set as default write a saver: the embedded
// runtime program, then the archive, with pictures converted on the way.
#pragma once

#include <string>

#include "runtime/archive/self_extractor.h"

namespace glowmere {

// Writes the runtime program numbered `resourceId` (kRuntimeResourceId; any other
// number gives ArcNoStub) and `job`'s archive into `outputPath`, converting every
// picture the runtime cannot show (ConvertImageToJpeg). Results and progress codes
// are those of SelfExtractor::WriteScreenSaverFile.
ArchiveResult WriteEditorSaver(SelfExtractor& job, int resourceId, const std::string& outputPath,
                               const ArchiveCallback& callback, ArchiveProgress* progress);

// The same with the runtime program taken from `runtime`. A member renamed by its
// conversion (bg.png packed as bg.jpg) renames the background image paths that
// named it too, in the archive only: the show finds its backgrounds by member
// name. The document's strings are left as they are.
ArchiveResult WriteEditorSaver(SelfExtractor& job, RuntimeStub& runtime,
                               const std::string& outputPath, const ArchiveCallback& callback,
                               ArchiveProgress* progress);

}  // namespace glowmere
