// Installs the user's locale for the show code's date and time tokens. Call once a
// QGuiApplication exists. (Text is drawn by a QtTextDrawer that its user owns and
// hands to the text effects.)
#pragma once

namespace glowmere {

void InstallQtTextServices();
// Takes it out again (the tokens then read English names); call before the
// QGuiApplication goes away.
void RemoveQtTextServices();

}  // namespace glowmere
