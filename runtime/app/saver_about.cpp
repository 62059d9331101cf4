/*
 * Builds the texts the information dialog shows. Runtime string-table texts replace an empty
 * author or description, and a fixed caption replaces an empty show name. The maker's link address
 * comes from the shared saver settings, and the runtime version line is formatted here.
 * MakeSaverAboutFields fills the fields by calling the other helpers.
 */
#include "runtime/app/saver_about.h"

#include "platform/qt/settings_store.h"
#include "platform/system/saver_install_folder.h"
#include "runtime/base/string_table.h"

namespace glowmere {

std::string AuthorText(const SaverStrings& strings) {
    return strings[Author].empty() ? LoadRuntimeString(IdsUnknownAuthor) : strings[Author];
}

std::string DescriptionText(const SaverStrings& strings) {
    return strings[Description].empty() ? LoadRuntimeString(IdsNoDescription)
                                        : strings[Description];
}

SaverAboutFields MakeSaverAboutFields(const SaverStrings& strings, bool canUninstall) {
    SaverAboutFields fields;
    fields.Caption = strings[SaverName].empty() ? kInfoDialogCaption : strings[SaverName];
    fields.AuthorText = AuthorText(strings);
    fields.DescriptionText = DescriptionText(strings);
    fields.LinkAddress = MakerAddress();
    fields.CanUninstall = canUninstall ? 1 : 0;
    return fields;
}

std::string MakerAddress() {
    // An empty path means no shared settings file can be found. The default address is used then,
    // as it is when the key is missing or its value is empty.
    const std::string path = SharedSaverSettingsPath();
    std::string address;
    if (!path.empty() &&
        SettingsStore(path).ReadString(kMakerAddressSection, kMakerAddressKey, address) &&
        !address.empty()) {
        return address;
    }
    return kDefaultMakerAddress;
}

std::string RuntimeVersionText() {
    // For example, version parts 2, 1 and 0 with tweak 15 give the loaded prefix followed by
    // "2.1.0 (build 15)".
    return LoadRuntimeString(IdsVersionPrefix) + std::to_string(GLOWMERE_VERSION_MAJOR) + "." +
           std::to_string(GLOWMERE_VERSION_MINOR) + "." + std::to_string(GLOWMERE_VERSION_PATCH) +
           " (build " + std::to_string(GLOWMERE_VERSION_TWEAK) + ")";
}

}  // namespace glowmere
