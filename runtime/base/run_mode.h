// The runtime's program-wide state, set once at start-up from the command line and
// the program's own file, and read by the show windows afterwards.
#pragma once

#include <cstdint>
#include <string>

namespace glowmere {

// What the program was started to do.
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

extern int RunMode;
// "/q" or "/i": install without the installation dialog and the success box.
extern int QuietInstall;
// "/i": the quiet installation also makes this the desktop's screen saver.
extern int QuietSetDefault;
// The window to preview in (an X11 window id), or the owner of the dialogs; 0 when
// none was given.
extern uint64_t ParentWindow;
// Full path of the program's own file, its "short" form (the same path on this
// platform), the name after the last '/', and the show's title.
extern std::string OwnPath;
extern std::string OwnShortPath;
extern std::string OwnFileName;
extern std::string SaverTitle;

}  // namespace glowmere
