// Installing a saver into the user's saver folder and removing it again: the names
// an installed saver gets, its uninstall values, what the installation dialog
// shows and hands back, and the uninstallation. Plain code: the dialogs on screen
// are the application's, the boxes go through the message-box service.
#pragma once

#include <string>

#include "runtime/base/message_box_service.h"

namespace glowmere {

// The product that installed savers are listed under.
inline constexpr char kProductName[] = "Glowmere";
// The section of the shared settings that holds one section per installed saver.
inline constexpr char kUninstallSection[] = "Uninstall";

// The installed file's name: `ownFileName` without a final ".exe" or ".scr" (in
// any case), then without anything from its last remaining dot on, as a saver file
// name (SaverFileNameFor), and ".scr". "Holiday.exe" gives "Holiday.scr", "a.b.exe"
// gives "a.scr", "Autumn Garden.exe" gives "Autumn_Garden.scr".
std::string InstallTargetFileName(const std::string& ownFileName);
// That name in the saver install folder; "" without an install folder.
std::string InstallTargetPathFor(const std::string& ownFileName);
// Where earlier versions installed the same saver: the name with every character
// kept ("Autumn Garden.scr"). "" when that is the install target itself.
std::string FormerInstallTargetPathFor(const std::string& ownFileName);

// The name the desktop lists the saver under: `saverTitle` and " Screen Saver",
// unless the title already says "screensaver" or "screen saver" in any case.
std::string DisplayTitle(const std::string& saverTitle);

// The values of an installed saver's uninstall entry, kept in the shared saver
// settings under a section named after its title.
struct UninstallValues {
    std::string lvxFile;          // the product
    std::string DisplayName;      // the display title
    std::string UninstallString;  // the installed file, quoted, and " /uninstall"
};
// "Uninstall/<title>", the title's '/', '\' and '%' escaped as %2F, %5C and %25 so
// that every title is one section of its own.
std::string UninstallSectionOf(const std::string& saverTitle);
// Writes the values of the saver installed at `installedPath`, and the desktop
// menu's entry that starts its uninstallation ("Uninstall" and the display title);
// false when either could not be written.
bool WriteUninstallValues(const std::string& saverTitle, const std::string& installedPath);
// False when the saver has no uninstall values.
bool ReadUninstallValues(const std::string& saverTitle, UninstallValues& values);
// Removes the values and the menu entry; true also when there were none.
bool RemoveUninstallValues(const std::string& saverTitle);

// What the installation dialog shows, and the choices it hands back when it is
// closed with OK.
struct InstallDlgFields {
    std::string TitleText;
    // The show holds Flash members: the Flash Player button is offered.
    int ShowFlashButton = 0;
    std::string AuthorText;       // the author, or "Unknown author"
    std::string DescriptionText;  // the description, or "Screen Saver Descriptions"
    int Action = 0;               // 0 preview, 1 install
    int ConfigureAfter = 0;
    int RunAfter = 0;
    int SetAsDefault = 1;
};

// True when the saver at `ownShortPath` counts as installed: it is the install
// folder's file of its own name, or the desktop's screen saver.
bool SaverCanUninstall(const std::string& ownShortPath);

// The confirmed uninstallation of the running saver: the desktop's screen saver no
// longer names it (other choices are left alone), its profile, its file and its
// uninstall entry go. The confirmation is asked through `boxes`; the final box
// belongs to `ownerBoxes`' window.
void UninstallSaver(MessageBoxService& boxes, MessageBoxService& ownerBoxes);

}  // namespace glowmere
