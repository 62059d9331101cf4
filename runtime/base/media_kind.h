// Which kind of show item an archive member is, in one table of extensions: the
// show, the application's media count, the editor's add checks, its picture
// conversion and its file choosers all go by it, so a file is never a movie to the
// editor and nothing to the show.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace glowmere {

enum class MediaKind {
    Other,    // not shown: the show leaves it out
    Picture,  // "jpg", "jpeg", "gif": the editor converts every other picture
    Music,    // "wav", "mid", "midi", "mp3", "ogg", "oga", "opus", "flac", "m4a"
    Movie,    // "avi", "mpg", "mpe", "mpeg", "mov", "mp4", "m4v", "mkv", "webm", "ogv"
    Flash,    // "swf"
};

struct MediaExtension {
    std::string_view text;  // lower case, without the dot
    MediaKind kind;
};

// Every extension the show plays, with its kind.
std::span<const MediaExtension> MediaExtensions();
// The extensions of `kind`, in the table's order.
std::vector<std::string_view> ExtensionsOf(MediaKind kind);

// By the extension of `name` (the text after its last dot, the whole name when it
// has none), without regard to case.
MediaKind MediaKindOf(std::string_view name);
// The kind of the file at `path`, by its file name.
MediaKind MediaKindOfFile(std::string_view path);

// The picture files the editor reads: its choosers list them, and it converts to
// JPEG those the show does not show as they are.
std::span<const std::string_view> PictureFileExtensions();

}  // namespace glowmere
