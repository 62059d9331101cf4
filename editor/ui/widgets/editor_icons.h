// The editor's pictures: its own icon, drawn here so that no picture file has to be
// found at run time, and the icons of the pages and menu commands, taken from the
// desktop's icon theme with Qt's own as the fallback.
#pragma once

#include <QIcon>
#include <QByteArray>

namespace glowmere {

QIcon ApplicationIcon();
// The icon as a 48-pixel PNG, for the desktop's icon folder.
QByteArray ApplicationIconPng();
// The picture of page `index` (0 to 5), for the page buttons and the selector bar.
QIcon PageIcon(int index);
// The picture of a menu command; a null icon for a command without one.
QIcon CommandIcon(int command);

}  // namespace glowmere
