/*
 * Writes a saver through a SelfExtractor job, taking the runtime program from a resource number or
 * from a given runtime. When the job carries strings, the write uses a copy of them. A converter
 * turns each picture into a JPEG, and when that renames a member, it updates the background paths
 * in the copy that named it. Afterwards the job points at the document's strings again.
 */
#include "editor/build/editor_saver_writer.h"

#include "editor/build/embedded_runtime.h"
#include "editor/build/jpeg_conversion.h"

namespace glowmere {
namespace {

// Where the file name starts in a stored path; the show reads either separator.
size_t NameStart(const std::string& path) {
    // "C:\pics\bg.png" gives 8 and "bg.png" gives 0, so only the file name part is compared later.
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

ArchiveResult WriteEditorSaver(SelfExtractor& job, int resourceId, const std::string& outputPath,
                               const ArchiveCallback& callback, ArchiveProgress* progress) {
    return WriteEditorSaver(job, FindRuntimeResource(resourceId), outputPath, callback, progress);
}

ArchiveResult WriteEditorSaver(SelfExtractor& job, RuntimeStub& runtime,
                               const std::string& outputPath, const ArchiveCallback& callback,
                               ArchiveProgress* progress) {
    if (job.Strings == nullptr) {
        UseJpegConversion(job);
        return job.WriteScreenSaverFile(runtime, outputPath, callback, progress);
    }
    // The strings as the archive carries them: a background image path follows its
    // member when a conversion renames it.
    SaverStrings stored = *job.Strings;
    SaverStrings* const documentStrings = job.Strings;
    job.SetImageConverter([&stored](SelfExtractor& extractor, int i) {
        const SEFileInfo* info = extractor.GetFileInfo(i);
        // The name is copied before converting, since the conversion may change it through the
        // same pointer.
        const std::string before = info != nullptr ? info->Name : std::string();
        const int converted = ConvertImageToJpeg(extractor, i);
        if (info != nullptr && info->Name != before) {
            for (int index : {PictureBgImagePath, MovieBgImagePath}) {
                std::string& path = stored[index];
                const size_t start = NameStart(path);
                // Only the file name is matched and replaced: "/x/bg.png" becomes "/x/bg.jpg" when
                // bg.png is packed as bg.jpg, and the folder part is kept.
                if (!path.empty() && path.compare(start, std::string::npos, before) == 0)
                    path = path.substr(0, start) + info->Name;
            }
        }
        return converted;
    });
    job.Strings = &stored;
    const ArchiveResult result = job.WriteScreenSaverFile(runtime, outputPath, callback, progress);
    job.Strings = documentStrings;
    // The converter refers to `stored`, which ends with this call, so plain conversion is set back
    // before returning.
    UseJpegConversion(job);
    return result;
}

}  // namespace glowmere
