// The saver's own icon, shown by its installation and information dialogs.
#pragma once

#include <QIcon>

namespace glowmere {

// A screen with a night sky and a moon; the desktop theme's screen saver icon is
// not used, so the dialogs look the same wherever they run.
QIcon SaverIcon();

}  // namespace glowmere
