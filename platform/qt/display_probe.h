// What Qt would meet on opening a display, asked before any application exists,
// so that a program can say why it cannot start instead of letting Qt abort it.
#pragma once

#include <string>

namespace glowmere {

// Whether Qt has a platform plugin that answers to `platform` (its key, in any
// case), where Qt looks for one: QT_QPA_PLATFORM_PLUGIN_PATH, and "platforms" in
// each of Qt's library folders (QT_PLUGIN_PATH, Qt's own, the program's folder).
// The plugins' metadata is read; none is loaded.
bool HasQtPlatformPlugin(const std::string& platform);

// Whether the X server at `display` (":0", "host:1.0") lets us in, as Qt's X
// platform would open it.
bool XDisplayOpens(const std::string& display);

}  // namespace glowmere
