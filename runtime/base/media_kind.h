// Which kind of show item an archive member is. The show, the application's media
// count and the editor's picture conversion all decide it here, by the member's
// name, so a member is never a picture to one of them and nothing to another.
#pragma once

#include <string_view>

namespace glowmere {

enum class MediaKind {
    Other,    // not shown: the show leaves it out
    Picture,  // "jpg", "jpeg", "gif"
    Music,    // "wav", "mid", "midi", "mp3"
    Movie,    // "avi", "mov", "mpg", "mpe", "mpeg"
    Flash,    // "swf"
};

// By the extension of `name` (the text after its last dot, the whole name when it
// has none), without regard to case.
MediaKind MediaKindOf(std::string_view name);

}  // namespace glowmere
