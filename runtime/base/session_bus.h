// The session bus a saver may reach. Qt asks for the desktop's session bus as it
// starts; where the session names none, the bus library "autolaunches" one: it
// forks, runs dbus-launch from PATH, and leaves a bus daemon behind for the X
// display, long after the saver has ended. A saver needs no bus of its own, so it
// names the user's usual one instead, which is simply not found when it is not
// there.
#pragma once

#include <functional>
#include <string>

namespace glowmere {

// The address to set in DBUS_SESSION_BUS_ADDRESS before Qt starts, or "" to leave
// the variable as it is: the user's bus in the runtime folder (XDG_RUNTIME_DIR,
// where the bus library looks itself before it launches one) when no address is
// set, nothing when one is or when there is no runtime folder to name.
std::string SessionBusAddressToSet(const std::function<const char*(const char* name)>& environment);

// A value escaped for a bus address: bytes other than letters, digits and "-_/.\*"
// as %XX.
std::string EscapeBusAddressValue(const std::string& value);

}  // namespace glowmere
