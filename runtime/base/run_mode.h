// What the runtime was started to do. Start-up decides it from the command line;
// the show windows are told it through their inputs.
#pragma once

namespace glowmere {

enum RunModeValue : int {
    RunNone = 0,            // nothing; the program ends
    RunConfigure = 1,       // the information dialog
    RunChangePassword = 2,  // the screen saver password change
    RunPreview = 3,         // the show inside another window
    RunSaver = 4,           // the full-screen show
    RunTest = 5,            // the full-screen show started by the editor; never installs
    RunInstallPreview = 6,  // the full-screen show chosen in the installation dialog
    RunUninstall = 7,       // remove the installed saver, then end
};

}  // namespace glowmere
