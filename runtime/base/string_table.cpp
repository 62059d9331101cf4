/*
 * Holds the runtime's message texts in one map from id to English text and hands them out by
 * reference. The map is a function-local static that is built on first use and then shared.
 * LoadRuntimeString looks an id up in it, and FormatRuntimeString copies the text and substitutes
 * one argument.
 */
#include "runtime/base/string_table.h"

#include <map>

namespace glowmere {
namespace {

const std::map<int, std::string>& Table() {
    // The ids are sparse, with gaps between them, so they are keys of a map and an id missing here
    // comes back empty. Texts holding %1 take their argument through FormatRuntimeString. The
    // platform texts that also hold %2 get only %1 replaced there, so the %2 stays unless the
    // caller replaces it.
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
        {IdsUninstallDone, "Screen saver is removed from your system."},
        {IdsInstalledCaption, "Congratulation!Installation is successful."},
        {IdsInstalled, "Screen saver installed successfully into your PC"},
        {IdsInstalledAsDefault, "and it is a default screen saver now"},
        {IdsCreatedWithCaption, "Created with Glowmere"},
        {IdsVersionPrefix, "Version "},
        {IdsConfirmUninstall, "Do you really want to remove this screen saver?"},
        {IdsTipInstallFlash, "Flash Player not found.\nPlease install Macromedia Flash Player."},
        {IdsTipConfigure, "Launch Settings Dialog of Screen Saver"},
        {IdsTipSetAsDefault, "Set this Screen Saver as\nthe desktop's default Screen Saver"},
        {IdsTipRunAfterInstall, "Start Screen Saver after installation"},
        {IdsTipPreview, "Start Screen Saver with no installation"},
        {IdsTipInstall,
         "Install Screen Saver for the desktop\nSee the desktop's Screen Saver settings\nfor "
         "configuration and selection"},
        {IdsLoadingSplash, "Loading screen saver. Please wait..."},
        {IdsUninstallCaption, "Uninstall"},
        {IdsOverwriteFile, "Overwrite file\n%1"},
        {IdsFileExistsCaption, "File exist!"},
        {IdsTipUninstall, "Remove screen saver from your computer"},
        {IdsNoFlashInstaller,
         "There is no Flash Player installer for this system.\nFlash animations are kept in "
         "the show and timed, but are not drawn."},
        {IdsNoFlashInstallerCaption, "Flash Player"},
        {IdsDefaultCannotRead,
         "The screen saver settings in\n%1\ncannot be read, so this screen saver was not made "
         "the default. The settings were left as they are."},
        {IdsDefaultCannotWrite,
         "The screen saver settings in\n%1\ncould not be written, so this screen saver was not "
         "made the default. The settings were left as they were."},
        {IdsDefaultBadPath, "This screen saver cannot be made the default from where it is:\n%1"},
        {IdsDefaultNotSetCaption, "Default screen saver"},
        {IdsSaverNotRemoved, "The screen saver file could not be removed:\n%1"},
        {IdsDefaultNotCleared,
         "The screen saver settings in\n%1\ncould not be read or written, so they may still "
         "name this screen saver. They were left as they were."},
        {IdsSkippedNotCopied, "it cannot be copied out of the saver file"},
        {IdsSkippedNoThread, "no thread can be started for it"},
        // The words the editor shows for a file no player takes.
        {IdsSkippedCannotOpen, "invalid file data or unsupported type"},
        {IdsNoDisplay, "cannot open the display: %1"},
        {IdsNoPlatformPlugin, "Qt has no platform plugin \"%1\""},
        {IdsNoPlatformPluginFor, "Qt has no platform plugin \"%1\" to open the display %2"},
        {IdsDisplayNotSet, "DISPLAY is not set"},
        {IdsNoXServer, "no X server accepts a connection at %1"},
        {IdsNoWaylandCompositor, "no Wayland compositor accepts a connection at %1"},
        {IdsPlatformDidNotStart, "Qt's platform plugin did not start"},
        {IdsPlatformPluginDidNotStart, "Qt's platform plugin \"%1\" did not start"},
        {IdsPlatformPluginDidNotStartOn, "Qt's platform plugin \"%1\" did not start on %2"},
    };
    // Since C++11 the static is initialised exactly once, even when first calls race on several
    // threads.
    return table;
}

}  // namespace

const std::string& LoadRuntimeString(int id) {
    // A static empty string, so the reference returned for an unknown id stays valid after the
    // call.
    static const std::string empty;
    const auto& table = Table();
    auto it = table.find(id);
    // The reference points into the static table, which is never changed, so it stays valid for
    // the program's life.
    return it == table.end() ? empty : it->second;
}

std::string FormatRuntimeString(int id, const std::string& arg) {
    // This is a copy, so the table's text stays unchanged.
    std::string text = LoadRuntimeString(id);
    // Only the first %1 is replaced; a later %1 stays as written, and an arg that itself contains
    // %1 is not expanded again. For example, IdsOverwriteFile with arg a.txt gives "Overwrite
    // file", a newline, then a.txt.
    const size_t at = text.find("%1");
    // An id whose text has no %1 comes back as plain text, and an unknown id comes back empty; in
    // both cases arg is ignored.
    if (at != std::string::npos) {
        text.replace(at, 2, arg);
    }
    return text;
}

}  // namespace glowmere
