// Whether a window system can be reached, asked before Qt is: when none of the
// platforms Qt tries starts, Qt ends the program with an abort and a word about
// reinstalling it. Both programs try the platforms first, the way Qt would, and
// say in one line which display cannot be opened.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace glowmere {

enum class DisplayFault {
    None,      // the platform would start
    NoPlugin,  // Qt has no platform plugin of that name
    NotNamed,  // X: DISPLAY is not set
    NoAnswer,  // nothing accepts a connection at the display named
};

// One platform tried.
struct DisplayTry {
    std::string platform;  // Qt's name for it, in lower case: "xcb", "wayland", "offscreen"
    std::string display;   // the display it was tried on: DISPLAY, the Wayland socket's name
    DisplayFault fault = DisplayFault::None;
};

// What the check asks of the system; the programs give Qt's answers, tests their own.
struct DisplayProbes {
    // A variable's value, or null when it is not set.
    std::function<const char*(const char* name)> environment;
    // Whether Qt has a platform plugin of this name (in lower case).
    std::function<bool(const std::string& platform)> hasPlugin;
    // Whether the X server at this display lets us in.
    std::function<bool(const std::string& display)> xDisplayOpens;
};

// The platforms Qt 6 tries, in its order, each in lower case without its
// arguments: the ';'-separated names of QT_QPA_PLATFORM when it is not empty;
// else "wayland" when WAYLAND_DISPLAY is set (even empty) or XDG_SESSION_TYPE is
// "wayland", then "xcb".
std::vector<std::string> PlatformsToTry(const DisplayProbes& probes);

// Tries those platforms in order up to the first that would start: the plugin
// must be there, X needs a server at DISPLAY, any "wayland..." platform a
// compositor at its socket (WAYLAND_DISPLAY, else "wayland-0", under
// XDG_RUNTIME_DIR unless it is a full path; WAYLAND_SOCKET hands one over
// already). Other platforms need no display. The tries made; the last one has no
// fault when a platform would start.
std::vector<DisplayTry> TryDisplays(const DisplayProbes& probes);
bool DisplayOpens(const std::vector<DisplayTry>& tries);

// Whether something accepts connections on the Unix socket at `path`.
bool UnixSocketAnswers(const std::string& path);

// "cannot open the display: " and why for each try, "; " between them: one line
// without its end.
std::string NoDisplayText(const std::vector<DisplayTry>& tries);

// The same line for the platform that passed the check (the last of `tries`) but
// that Qt could not start after all: a plugin that needs a device this machine
// lacks, an X server that refused the connection a moment later. `qtWords` is what
// Qt said last before it gave up, when anything.
std::string PlatformDidNotStartText(const std::vector<DisplayTry>& tries,
                                    const std::string& qtWords);

}  // namespace glowmere
