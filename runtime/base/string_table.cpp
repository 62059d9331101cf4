#include "runtime/base/string_table.h"

#include <map>

namespace glowmere {
namespace {

const std::map<int, std::string>& Table() {
    static const std::map<int, std::string> table = {
        {IdsUnknownAuthor, "Unknown author"},
        {IdsNoDescription, "Screen Saver Descriptions"},
        {IdsPreviewWindowName, "Preview"},
        {IdsNothingToShow,
         "Unable to activate screen saver.\n\n-There are no images to show.\n-There are no "
         "movies or they are disabled.\n-There are no sounds or they are disabled."},
        {IdsNothingToDoCaption, "Nothing to do"},
        {IdsCannotStartCaption, "Cannot start screen saver"},
        // The two trailing blanks belong to the text: the details follow directly.
        {IdsCannotLoadArchive,
         "Some internal error\nCannot load screen saver TOC\nCreation failed or file reading "
         "error occured  "},
        {IdsUninstallDoneCaption, "Uninstallation done."},
        {IdsUninstallDone,
         "Screen saver is removed or will be removed at the next restart of your system."},
        {IdsInstalledCaption, "Congratulation!Installation is successful."},
        {IdsInstalled, "Screen saver installed successfully into your PC"},
        {IdsInstalledAsDefault, "and it is a default screen saver now"},
        {IdsCreatedWithCaption, "Created with Glowmere"},
        {IdsVersionPrefix, "Version "},
        {IdsConfirmUninstall, "Do you really want to remove this screen saver?"},
        {IdsTipInstallFlash, "Flash Player not found.\nPlease install Macromedia Flash Player."},
        {IdsTipConfigure, "Launch Settings Dialog of Screen Saver"},
        {IdsTipSetAsDefault, "Set this Screen Saver as\ndefault Windows Screen Saver"},
        {IdsTipRunAfterInstall, "Start Screen Saver after installation"},
        {IdsTipPreview, "Start Screen Saver with no installation"},
        {IdsTipInstall,
         "Install Screen Saver into windows\nSee Display Settings | Screen Savers\nfor "
         "configuration and selection"},
        {IdsLoadingSplash, "Loading screen saver. Please wait..."},
        {IdsUninstallCaption, "Uninstall"},
        {IdsOverwriteFile, "Overwrite file\n%1"},
        {IdsFileExistsCaption, "File exist!"},
        {IdsTipUninstall, "Remove screen saver from your computer"},
    };
    return table;
}

}  // namespace

const std::string& LoadRuntimeString(int id) {
    static const std::string empty;
    const auto& table = Table();
    auto it = table.find(id);
    return it == table.end() ? empty : it->second;
}

}  // namespace glowmere
