/*
 * Holds the extension table behind every media-kind question. MediaKindOf takes the extension (or
 * the whole name) of a file name and returns the kind of the entry that matches it without regard
 * to case; anything unmatched is Other. PictureFileExtensions is a separate, wider list of
 * readable picture formats that does not affect MediaKindOf.
 */
#include "runtime/base/media_kind.h"

#include "runtime/base/path_names.h"

namespace glowmere {

namespace {

// Entries are lower case, and the lookup ignores case, so "PHOTO.JPG" is a Picture. Each extension
// appears once, so the order matters only for ExtensionsOf.
constexpr MediaExtension kExtensions[] = {
    {"jpg", MediaKind::Picture}, {"jpeg", MediaKind::Picture}, {"gif", MediaKind::Picture},
    {"wav", MediaKind::Music},   {"mid", MediaKind::Music},    {"midi", MediaKind::Music},
    {"mp3", MediaKind::Music},   {"ogg", MediaKind::Music},    {"oga", MediaKind::Music},
    {"opus", MediaKind::Music},  {"flac", MediaKind::Music},   {"m4a", MediaKind::Music},
    {"avi", MediaKind::Movie},   {"mpg", MediaKind::Movie},    {"mpe", MediaKind::Movie},
    {"mpeg", MediaKind::Movie},  {"mov", MediaKind::Movie},    {"mp4", MediaKind::Movie},
    {"m4v", MediaKind::Movie},   {"mkv", MediaKind::Movie},    {"webm", MediaKind::Movie},
    {"ogv", MediaKind::Movie},   {"swf", MediaKind::Flash},
};

// Holds extensions absent from kExtensions, such as png and jpe, for which MediaKindOf returns
// Other.
constexpr std::string_view kPictureFiles[] = {"jpg", "jpeg", "jpe", "png", "bmp", "gif", "tga",
                                              "tif", "tiff", "pcx", "psd", "ppm", "pgm", "pnm"};

}  // namespace

std::span<const MediaExtension> MediaExtensions() {
    return kExtensions;
}

std::vector<std::string_view> ExtensionsOf(MediaKind kind) {
    std::vector<std::string_view> out;
    for (const MediaExtension& e : kExtensions) {
        if (e.kind == kind)
            out.push_back(e.text);
    }
    return out;
}

MediaKind MediaKindOf(std::string_view name) {
    // A name without a dot is compared whole, so a member called "gif" is a Picture. "movie." has
    // an empty extension and matches nothing.
    const std::string_view extension = ExtensionOrName(name);
    for (const MediaExtension& e : kExtensions) {
        if (EqualsNoCase(extension, e.text))
            return e.kind;
    }
    return MediaKind::Other;
}

MediaKind MediaKindOfFile(std::string_view path) {
    // The folder part is dropped at either separator first, so a dot in a folder name such as
    // "a.b/file" is ignored and the result is Other.
    return MediaKindOf(FileNamePart(path));
}

std::span<const std::string_view> PictureFileExtensions() {
    return kPictureFiles;
}

}  // namespace glowmere
