// The runtime's message texts, by id: every message box, caption and tool tip reads
// its text here, so a dialog, a test and a box all see the same words.
#pragma once

#include <string>

namespace glowmere {

enum RuntimeStringId : int {
    IdsUnknownAuthor = 2,
    IdsNoDescription = 4,
    IdsPreviewWindowName = 6,
    IdsNothingToShow = 7,
    IdsNothingToDoCaption = 8,
    IdsCannotStartCaption = 11,
    IdsCannotLoadArchive = 12,
    IdsUninstallDoneCaption = 13,
    IdsUninstallDone = 14,
    IdsInstalledCaption = 19,
    IdsInstalled = 20,
    IdsInstalledAsDefault = 21,
    IdsCreatedWithCaption = 25,
    IdsVersionPrefix = 26,
    IdsConfirmUninstall = 33,
    IdsTipInstallFlash = 34,
    IdsTipConfigure = 35,
    IdsTipSetAsDefault = 36,
    IdsTipRunAfterInstall = 37,
    IdsTipPreview = 38,
    IdsTipInstall = 39,
    IdsLoadingSplash = 40,
    IdsUninstallCaption = 41,
    IdsOverwriteFile = 132,
    IdsFileExistsCaption = 133,
    IdsTipUninstall = 59168,
    // Texts of this platform's own, where the installation meets the desktop.
    IdsNoFlashInstaller = 300,
    IdsNoFlashInstallerCaption = 301,
    IdsDefaultCannotRead = 302,
    IdsDefaultCannotWrite = 303,
    IdsDefaultBadPath = 304,
    IdsDefaultNotSetCaption = 305,
    IdsSaverNotRemoved = 306,
    IdsDefaultNotCleared = 307,
    // Why the show skipped an item, where its player gives no words of its own.
    IdsSkippedNotCopied = 308,
    IdsSkippedNoThread = 309,
    IdsSkippedCannotOpen = 310,
    // No display to open: the line that says so and why, for each platform tried.
    IdsNoDisplay = 320,
    IdsNoPlatformPlugin = 321,
    IdsNoPlatformPluginFor = 322,
    IdsDisplayNotSet = 323,
    IdsNoXServer = 324,
    IdsNoWaylandCompositor = 325,
    IdsPlatformDidNotStart = 326,
    IdsPlatformPluginDidNotStart = 327,
    IdsPlatformPluginDidNotStartOn = 328,
};

// The text of string `id`; an empty string for an id the table does not hold.
const std::string& LoadRuntimeString(int id);
// String `id` with its first "%1" replaced by `arg`.
std::string FormatRuntimeString(int id, const std::string& arg);

}  // namespace glowmere
