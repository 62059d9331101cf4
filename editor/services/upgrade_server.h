// Where the upgrade check asks: the "UpgradeServer" value of the editor's
// settings, "host" or "host:port", the maker's server when it is not set.
#pragma once

#include <string>

namespace glowmere {

class SettingsStore;

std::string ReadUpgradeServer(const SettingsStore& settings);

}  // namespace glowmere
