// Installs the Qt text drawer and the user's locale for the show code's text
// effects and date and time tokens. Call once a QGuiApplication exists.
#pragma once

namespace glowmere {

void InstallQtTextServices();
// Takes them out again (the show code then draws no text and reads English names);
// call before the QGuiApplication goes away.
void RemoveQtTextServices();

}  // namespace glowmere
