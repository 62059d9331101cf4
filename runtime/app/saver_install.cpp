// The self-installation of the .exe form of a saver.
#include "runtime/app/program_globals.h"
#include "runtime/app/saver_app.h"

namespace glowmere {

// This is where the installation plugs in: the installation dialog, the copy into
// the user's saver folder, making it the desktop's saver and the uninstall entry.
// Until then nothing is installed; the mode is reset as the installation resets it,
// so the program ends after start-up.
int CSaverApp::InstallSaver(const std::string& /*ownShortPath*/) {
    TheProgram.RunMode = RunNone;
    return 0;
}

}  // namespace glowmere
