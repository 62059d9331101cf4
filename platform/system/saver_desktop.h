// What the desktop hands a saver as it starts it: the window to preview in (by a
// number on the command line, by XScreenSaver's "--window-id" option or its
// XSCREENSAVER_WINDOW variable) and the screen saver password change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glowmere {

// The preview host window. There is no "Scrprev" host program on this platform:
// always 0, so the preview falls back to the desktop's window.
uint64_t FindPreviewHost();
// The window a preview goes into when none was given: the one the desktop's screen
// saver daemon names in XSCREENSAVER_WINDOW (hexadecimal with "0x", or decimal),
// else 0.
uint64_t ForegroundWindow();
// An integer the way the C runtime's atoi reads it (leading blanks, a sign, digits;
// anything else ends it). Negative values and values beyond a window id give 0.
uint64_t ParseWindowNumber(const std::string& text);
// The window id that follows "--window-id" (or "-window-id") in `arguments`, as
// XScreenSaver's settings preview passes it: hexadecimal with "0x", or decimal.
// 0 when there is none or it names no possible window.
uint64_t WindowIdOption(const std::vector<std::string>& arguments);
// The screen saver password change. Locking is the desktop's business here: no
// password is kept, so there is nothing to change.
void ChangePassword(uint64_t parent);

}  // namespace glowmere
