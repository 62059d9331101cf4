// The players a page gets when its host names none: the system's, one set for the
// whole program.
#include "editor/ui/pages/page_host.h"

#include "platform/media/media_device.h"

namespace glowmere {

MediaFactory& PageHost::Media() {
    static SystemMediaFactory media;
    return media;
}

}  // namespace glowmere
