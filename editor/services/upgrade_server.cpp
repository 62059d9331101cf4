/*
 * Reads the two upgrade-check locations from the settings store, each falling back to a built-in
 * editor string when the stored value is missing or empty.
 */
#include "editor/services/upgrade_server.h"

#include "editor/document/editor_strings.h"
#include "editor/document/upgrade_check.h"
#include "platform/qt/settings_store.h"

namespace glowmere {

std::string ReadUpgradeServer(const SettingsStore& settings) {
    std::string server;
    // A stored but empty value counts as unset, so a blank entry still yields the built-in host.
    if (settings.ReadString(kUpgradeServerSection, kUpgradeServerKey, server) && !server.empty()) {
        return server;
    }
    return LoadEditorString(EditorString::UpgradeServerHost);
}

std::string ReadUpgradeDownloadPage(const SettingsStore& settings) {
    std::string page;
    if (settings.ReadString(kUpgradeServerSection, kUpgradeDownloadPageKey, page) &&
        !page.empty()) {
        return page;
    }
    return LoadEditorString(EditorString::UpgradeDownloadPage);
}

}  // namespace glowmere
