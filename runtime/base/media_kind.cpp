#include "runtime/base/media_kind.h"

#include "runtime/base/path_names.h"

namespace glowmere {

MediaKind MediaKindOf(std::string_view name) {
    struct Extension {
        std::string_view text;
        MediaKind kind;
    };
    static constexpr Extension kExtensions[] = {
        {"jpg", MediaKind::Picture}, {"jpeg", MediaKind::Picture}, {"gif", MediaKind::Picture},
        {"wav", MediaKind::Music},   {"mid", MediaKind::Music},    {"midi", MediaKind::Music},
        {"mp3", MediaKind::Music},   {"avi", MediaKind::Movie},    {"mov", MediaKind::Movie},
        {"mpg", MediaKind::Movie},   {"mpe", MediaKind::Movie},    {"mpeg", MediaKind::Movie},
        {"swf", MediaKind::Flash},
    };
    const std::string_view extension = ExtensionOrName(name);
    for (const Extension& e : kExtensions) {
        if (EqualsNoCase(extension, e.text))
            return e.kind;
    }
    return MediaKind::Other;
}

}  // namespace glowmere
