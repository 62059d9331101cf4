// The self-installation of the .exe form of a saver.
#include "runtime/app/saver_app.h"
#include "runtime/base/run_mode.h"

namespace glowmere {

// This is where the installation plugs in: the installation dialog, the copy into
// the user's saver folder, making it the desktop's saver and the uninstall entry.
// Until then nothing is installed; the mode is reset as the installation resets it,
// so the program ends after start-up.
int CSaverApp::InstallSaver(const std::string& /*ownShortPath*/) {
    RunMode = RunNone;
    return 0;
}

}  // namespace glowmere
