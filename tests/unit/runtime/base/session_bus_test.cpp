// The session bus a saver names before Qt starts, so that the bus library never
// launches a bus daemon of its own for it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "runtime/base/session_bus.h"

namespace glowmere {
namespace {

TEST(SessionBus, TheUsersBusIsNamedOnlyWhereNoAddressIsSet) {
    using Environment = std::map<std::string, std::string>;
    const struct {
        Environment environment;
        const char* address;  // what the saver sets; "" leaves the variable alone
    } cases[] = {
        {{{"XDG_RUNTIME_DIR", "/run/user/1000"}}, "unix:path=/run/user/1000/bus"},
        {{{"XDG_RUNTIME_DIR", "/run/user/1000"}, {"DBUS_SESSION_BUS_ADDRESS", ""}},
         "unix:path=/run/user/1000/bus"},
        // The session's own bus stays, whatever it is.
        {{{"XDG_RUNTIME_DIR", "/run/user/1000"},
          {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/tmp/dbus-x"}},
         ""},
        {{{"DBUS_SESSION_BUS_ADDRESS", "autolaunch:"}}, ""},
        // No runtime folder to name a bus in.
        {{}, ""},
        {{{"XDG_RUNTIME_DIR", ""}}, ""},
        {{{"XDG_RUNTIME_DIR", "relative/run"}}, ""},
        // Bytes an address gives meaning to are escaped.
        {{{"XDG_RUNTIME_DIR", "/tmp/a b;c=d,e%"}}, "unix:path=/tmp/a%20b%3bc%3dd%2ce%25/bus"},
        {{{"XDG_RUNTIME_DIR", "/tmp/caf\xe9"}}, "unix:path=/tmp/caf%e9/bus"},
    };
    for (const auto& c : cases) {
        const auto environment = [&c](const char* name) -> const char* {
            const auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(SessionBusAddressToSet(environment), c.address)
            << (c.environment.count("XDG_RUNTIME_DIR") ? c.environment.at("XDG_RUNTIME_DIR")
                                                       : "(no runtime folder)");
    }
}

}  // namespace
}  // namespace glowmere
