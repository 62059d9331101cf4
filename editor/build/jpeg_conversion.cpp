#include "editor/build/jpeg_conversion.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "platform/imaging/byte_source.h"
#include "platform/imaging/jpeg_encoder.h"
#include "platform/imaging/picture_decoder.h"
#include "runtime/archive/temp_folder.h"

namespace glowmere {
namespace {

// Names under which the show takes a member for a picture.
constexpr std::array<std::string_view, 3> kShownExtensions = {"jpg", "jpeg", "gif"};
// Names that promise a picture in a format the show cannot read: such a file that
// holds nothing readable is a picture that cannot be converted.
constexpr std::array<std::string_view, 11> kConvertedExtensions = {
    "bmp", "png", "pcx", "tga", "tif", "tiff", "psd", "ppm", "pgm", "pnm", "jpe"};

std::string LowerExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

std::string Stem(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

template <size_t N>
bool OneOf(const std::string& ext, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), ext) != list.end();
}

}  // namespace

int ConvertImageToJpeg(SelfExtractor& job, int i) {
    SEFileInfo* info = job.GetFileInfo(i);
    if (info == nullptr)
        return 0;
    const std::string ext = LowerExtension(info->Name);
    const std::string stem = Stem(info->Name);
    FileRangeSource source;
    if (!source.OpenWhole(info->Path))
        return 0;
    const PictureFormat format = DetectPictureFormat(source);
    if (format == PictureFormat::Jpeg || format == PictureFormat::Gif) {
        if (!OneOf(ext, kShownExtensions))
            info->Name = stem + (format == PictureFormat::Jpeg ? ".jpg" : ".gif");
        return 0;
    }
    if (format == PictureFormat::Unknown)
        return OneOf(ext, kConvertedExtensions) ? -1 : 0;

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
