/*
 * Works out a fallback D-Bus session address. An already set DBUS_SESSION_BUS_ADDRESS wins;
 * otherwise the code names the bus socket in XDG_RUNTIME_DIR, provided that path is absolute, and
 * percent-escapes the path as bus addresses require.
 */
#include "runtime/base/session_bus.h"

#include <cctype>
#include <cstdio>

namespace glowmere {

std::string EscapeBusAddressValue(const std::string& value) {
    std::string out;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '/' || c == '.' || c == '\\' ||
            c == '*') {
            out += c;
        } else {
            char escaped[4];
            // Every other byte becomes % and two lowercase hex digits, so a space becomes %20; the
            // four-byte buffer holds those three characters and the terminator.
            std::snprintf(escaped, sizeof escaped, "%%%02x", byte);
            out += escaped;
        }
    }
    return out;
}

std::string SessionBusAddressToSet(
    const std::function<const char*(const char* name)>& environment) {
    const char* address = environment("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0')
        return "";
    const char* runtime = environment("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime != '/')
        return "";
    return "unix:path=" + EscapeBusAddressValue(std::string(runtime) + "/bus");
}

}  // namespace glowmere
