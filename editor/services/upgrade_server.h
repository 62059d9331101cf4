// Where the upgrade check asks: the "UpgradeServer" value of the editor's
// settings, "host" or "host:port", the maker's server when it is not set; and the
// download page its new-version dialog links to, the "UpgradeDownloadPage" value,
// the maker's page when it is not set.
#pragma once

#include <string>

namespace glowmere {

class SettingsStore;

inline constexpr char kUpgradeDownloadPageKey[] = "UpgradeDownloadPage";

std::string ReadUpgradeServer(const SettingsStore& settings);
std::string ReadUpgradeDownloadPage(const SettingsStore& settings);

}  // namespace glowmere
