// The runtime's program-wide state, set once by start-up from the command line and
// the program's own file. Only the application reads it: the show windows get what
// they need of it through their inputs.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/base/run_mode.h"

namespace glowmere {

struct ProgramGlobals {
    // A RunModeValue.
    int RunMode = RunNone;
    // "/q" or "/i": install without the installation dialog and the success box.
    int QuietInstall = 0;
    // "/i": the quiet installation also makes this the desktop's screen saver.
    int QuietSetDefault = 0;
    // The window to preview in (an X11 window id), or the owner of the dialogs; 0
    // when none was given.
    uint64_t ParentWindow = 0;
    // Full path of the program's own file, its "short" form (the same path on this
    // platform), the name after the last '/', and the show's title.
    std::string OwnPath;
    std::string OwnShortPath;
    std::string OwnFileName;
    std::string SaverTitle;
    // The name start-up gave the application (the show's name, else its output
    // path, else the file's name); it names the application's profile.
    std::string ApplicationName;
    // Where the .exe form installs itself, and the installation dialog's
    // "Configure" choice: the information dialog follows the copy.
    std::string InstallTargetPath;
    int ConfigureAfterInstall = 0;

    // Back to the state before start-up.
    void Reset() { *this = ProgramGlobals{}; }
};

extern ProgramGlobals TheProgram;

}  // namespace glowmere
