#include "editor/build/jpeg_conversion.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/imaging/byte_source.h"
#include "platform/imaging/jpeg_encoder.h"
#include "platform/imaging/picture_decoder.h"
#include "runtime/archive/temp_folder.h"
#include "runtime/base/media_kind.h"
#include "runtime/base/path_names.h"

namespace glowmere {
namespace {

// Names that promise a picture in a format the show cannot read: such a file that
// holds nothing readable is a picture that cannot be converted.
bool NamesAConvertedFormat(const std::string& name) {
    const std::string ext = AsciiLower(ExtensionOf(name));
    const auto pictures = PictureFileExtensions();
    return MediaKindOf(name) != MediaKind::Picture &&
           std::find(pictures.begin(), pictures.end(), ext) != pictures.end();
}

}  // namespace

int ConvertImageToJpeg(SelfExtractor& job, int i) {
    SEFileInfo* info = job.GetFileInfo(i);
    if (info == nullptr)
        return 0;
    const std::string stem(StemOf(info->Name));
    FileRangeSource source;
    if (!source.OpenWhole(info->Path))
        return 0;
    const PictureFormat format = DetectPictureFormat(source);
    if (format == PictureFormat::Jpeg || format == PictureFormat::Gif) {
        // Named so that the show takes it for a picture.
        if (MediaKindOf(info->Name) != MediaKind::Picture)
            info->Name = stem + (format == PictureFormat::Jpeg ? ".jpg" : ".gif");
        return 0;
    }
    if (format == PictureFormat::Unknown)
        return NamesAConvertedFormat(info->Name) ? -1 : 0;

    DecodedPicture picture;
    if (!DecodePicture(source, DecodeOptions{}, picture))
        return -1;
    source.Close();

    // A name of our own in the process's private folder (mode 0700): nothing there
    // belongs to anyone else, and nothing of ours can be overwritten.
    const std::string folder = PrivateTempFolder();
    if (folder.empty())
        return -2;
    std::string path = folder + "member-XXXXXX.jpg";
    const int fd = ::mkstemps(path.data(), 4);
    if (fd < 0)
        return -2;
    std::string error;
    const bool written = WriteJpeg(picture.bitmap, fd, error);
    const bool closed = ::close(fd) == 0;
    picture.bitmap.Destroy();
    if (!written || !closed || !info->SetFromPath(path)) {
        ::unlink(path.c_str());
        return -2;
    }
    job.TempPath = path;
    info->Name = stem + ".jpg";
    return 1;
}

void UseJpegConversion(SelfExtractor& job) {
    job.SetImageConverter(ConvertImageToJpeg);
}

}  // namespace glowmere
