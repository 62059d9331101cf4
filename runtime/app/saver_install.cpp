// The self-installation of the .exe form of a saver, and the uninstallation.
#include "runtime/app/saver_install.h"

#include <memory>
#include <unistd.h>
#include <vector>

#include "platform/qt/settings_store.h"
#include "platform/system/desktop_screen_saver.h"
#include "platform/system/saver_install_folder.h"
#include "platform/system/uninstall_entry.h"
#include "platform/system/user_folders.h"
#include "runtime/app/program_globals.h"
#include "runtime/app/run_mode_dispatch.h"
#include "runtime/app/saver_about.h"
#include "runtime/app/saver_app.h"
#include "runtime/base/path_names.h"
#include "runtime/base/string_table.h"

namespace glowmere {
namespace {

const char kLvxFileKey[] = "lvxFile";
const char kDisplayNameKey[] = "DisplayName";
const char kUninstallStringKey[] = "UninstallString";

// The shared saver settings, or nothing when the user has no home folder.
std::unique_ptr<SettingsStore> OpenSharedSettings() {
    const std::string path = SharedSaverSettingsPath();
    if (path.empty() || !MakeFolders(ParentFolder(path))) {
        return nullptr;
    }
    return std::make_unique<SettingsStore>(path);
}

// Makes the installed saver the desktop's screen saver (in place of the same saver
// under `formerPaths`); when that fails, says why and leaves the user's settings as
// they were.
bool MakeDefaultSaver(const std::string& installedPath, const std::string& label,
                      const std::vector<std::string>& formerPaths, MessageBoxService& boxes) {
    int reason = 0;
    switch (SetDefaultScreenSaver(installedPath, label, formerPaths)) {
        case ScreenSaverResult::Ok:
            return true;
        case ScreenSaverResult::CannotRead:
            reason = IdsDefaultCannotRead;
            break;
        case ScreenSaverResult::CannotWrite:
            reason = IdsDefaultCannotWrite;
            break;
        case ScreenSaverResult::BadPath:
            reason = IdsDefaultBadPath;
            break;
    }
    const std::string where = reason == IdsDefaultBadPath ? installedPath : ScreenSaverConfigPath();
    boxes.Show(FormatRuntimeString(reason, where), LoadRuntimeString(IdsDefaultNotSetCaption),
               MbIconError, MbOk);
    return false;
}

}  // namespace

namespace {

// `ownFileName` without a final ".exe" or ".scr", then without anything from its
// last remaining dot on.
std::string InstallStem(const std::string& ownFileName) {
    std::string name = ownFileName;
    if (EndsWithNoCase(name, ".exe") || EndsWithNoCase(name, ".scr")) {
        name.resize(name.size() - 4);
    }
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.resize(dot);
    }
    return name;
}

}  // namespace

std::string InstallTargetFileName(const std::string& ownFileName) {
    return SaverFileNameFor(InstallStem(ownFileName)) + ".scr";
}

std::string InstallTargetPathFor(const std::string& ownFileName) {
    return SaverInstallPath(InstallTargetFileName(ownFileName));
}

std::string FormerInstallTargetPathFor(const std::string& ownFileName) {
    const std::string former = SaverInstallPath(InstallStem(ownFileName) + ".scr");
    return former == InstallTargetPathFor(ownFileName) ? std::string() : former;
}

std::string DisplayTitle(const std::string& saverTitle) {
    const std::string lower = AsciiLower(saverTitle);
    if (lower.find("screensaver") != std::string::npos ||
        lower.find("screen saver") != std::string::npos) {
        return saverTitle;
    }
    return saverTitle + " Screen Saver";
}

std::string UninstallSectionOf(const std::string& saverTitle) {
    std::string section = std::string(kUninstallSection) + "/";
    for (char c : saverTitle) {
        if (c == '%') {
            section += "%25";
        } else if (c == '/') {
            section += "%2F";
        } else if (c == '\\') {
            section += "%5C";
        } else {
            section += c;
        }
    }
    return section;
}

bool WriteUninstallValues(const std::string& saverTitle, const std::string& installedPath) {
    const auto shared = OpenSharedSettings();
    if (!shared) {
        return false;
    }
    const std::string section = UninstallSectionOf(saverTitle);
    const std::string name = DisplayTitle(saverTitle);
    shared->WriteString(section, kLvxFileKey, kProductName);
    shared->WriteString(section, kDisplayNameKey, name);
    shared->WriteString(section, kUninstallStringKey, "\"" + installedPath + "\" /uninstall");
    const bool stored = shared->Sync();
    // The menu lists the entry by what it does.
    const std::string menuName = LoadRuntimeString(IdsUninstallCaption) + " " + name;
    return WriteUninstallEntry(saverTitle, menuName, installedPath) && stored;
}

bool ReadUninstallValues(const std::string& saverTitle, UninstallValues& values) {
    const auto shared = OpenSharedSettings();
    const std::string section = UninstallSectionOf(saverTitle);
    return shared && shared->ReadString(section, kLvxFileKey, values.lvxFile) &&
           shared->ReadString(section, kDisplayNameKey, values.DisplayName) &&
           shared->ReadString(section, kUninstallStringKey, values.UninstallString);
}

bool RemoveUninstallValues(const std::string& saverTitle) {
    bool removed = RemoveUninstallEntry(saverTitle);
    if (const auto shared = OpenSharedSettings()) {
        shared->RemoveSection(UninstallSectionOf(saverTitle));
        removed = shared->Sync() && removed;
    }
    return removed;
}

bool SaverCanUninstall(const std::string& ownShortPath) {
    const std::string folder = SaverInstallFolder();
    if (!folder.empty() && ownShortPath == folder + "/" + std::string(FileNamePart(ownShortPath))) {
        return true;
    }
    std::string current;
    return ReadDefaultScreenSaver(current) == ScreenSaverResult::Ok && !current.empty() &&
           current == ownShortPath;
}

void UninstallSaver(MessageBoxService& boxes, MessageBoxService& ownerBoxes) {
    const std::string title = DisplayTitle(TheProgram.SaverTitle);
    if (boxes.Show(LoadRuntimeString(IdsConfirmUninstall),
                   LoadRuntimeString(IdsUninstallCaption) + " " + title, MbIconInformation,
                   MbOkCancel) != IdOk) {
        return;
    }
    const std::string& ownPath = TheProgram.OwnPath;
    // Only when the desktop runs this very saver; any other choice stays.
    if (ClearDefaultScreenSaver(ownPath) != ScreenSaverResult::Ok) {
        boxes.Show(FormatRuntimeString(IdsDefaultNotCleared, ScreenSaverConfigPath()),
                   LoadRuntimeString(IdsDefaultNotSetCaption), MbIconError, MbOk);
    }
    // The profile the application kept its settings under, whole.
    SettingsStore(GetRegistryKey(), TheProgram.ApplicationName).RemoveAll();
    // A running program's file can go at once; it keeps running until it ends.
    if (!RemoveSaverFile(ownPath)) {
        // Still there: the entry stays too, so the user can try again.
        ownerBoxes.Show(FormatRuntimeString(IdsSaverNotRemoved, ownPath),
                        LoadRuntimeString(IdsUninstallCaption) + " " + title, MbIconError, MbOk);
        return;
    }
    RemoveUninstallValues(TheProgram.SaverTitle);
    ownerBoxes.Show(LoadRuntimeString(IdsUninstallDone), LoadRuntimeString(IdsUninstallDoneCaption),
                    MbIconWarning, MbOk);
}

int CSaverApp::InstallSaver(const std::string& /*ownShortPath*/) {
    TheProgram.ConfigureAfterInstall = 0;
    TheProgram.RunMode = RunNone;
    bool makeDefault = false;
    if (!TheProgram.QuietInstall) {
        InstallDlgFields dialog;
        dialog.TitleText = TheProgram.SaverTitle;
        int pictures = 0, movies = 0, music = 0, flash = 0;
        CountMedia(pictures, movies, music, flash);
        dialog.ShowFlashButton = flash > 0 ? 1 : 0;
        dialog.AuthorText = AuthorText(strings);
        dialog.DescriptionText = DescriptionText(strings);
        dialog.SetAsDefault = 1;
        if (!dispatch_.RunInstallDialog(*this, dialog)) {
            return 0;
        }
        if (dialog.Action == 0) {
            TheProgram.RunMode = RunInstallPreview;
            return 0;
        }
        TheProgram.ConfigureAfterInstall = dialog.ConfigureAfter;
        makeDefault = dialog.SetAsDefault != 0;
        if (dialog.RunAfter) {
            TheProgram.RunMode = RunSaver;
        }
    } else {
        makeDefault = TheProgram.QuietSetDefault != 0;
    }

    MakeSaverInstallFolder();
    const std::string& target = TheProgram.InstallTargetPath =
        InstallTargetPathFor(TheProgram.OwnFileName);
    bool copied = false;
    bool present = false;  // a saver is at the target, this one or an earlier one
    if (!target.empty()) {
        const SaverCopyResult first = CopySaverFile(TheProgram.OwnPath, target, false);
        copied = first == SaverCopyResult::Copied;
        present = first != SaverCopyResult::Failed;
        // Only a file that is there can be overwritten; "/i" replaces it unasked.
        if (first == SaverCopyResult::Exists &&
            (TheProgram.QuietSetDefault ||
             boxes_.Show(FormatRuntimeString(IdsOverwriteFile, target),
                         LoadRuntimeString(IdsFileExistsCaption), MbIconQuestion,
                         MbYesNo) == IdYes)) {
            copied = CopySaverFile(TheProgram.OwnPath, target, true) == SaverCopyResult::Copied;
        }
    }

    // The same saver installed by an earlier version under a name that needed
    // quoting: this copy takes its place, in the desktop's list too.
    std::vector<std::string> former;
    const std::string formerPath = FormerInstallTargetPathFor(TheProgram.OwnFileName);
    if (copied && !formerPath.empty() && ::access(formerPath.c_str(), F_OK) == 0) {
        former.push_back(formerPath);
    }

    // The saver that was there already may still become the default; a missing one
    // may not, or the desktop's working choice would give way to nothing.
    const std::string title = DisplayTitle(TheProgram.SaverTitle);
    const bool defaultSet =
        makeDefault && present && MakeDefaultSaver(target, title, former, boxes_);
    // Not made the default: where the desktop's list runs it already (as an earlier
    // version wrote the entry), the entry runs this copy the way the desktop should.
    bool listed = defaultSet;
    if (!defaultSet && copied)
        listed = RenewScreenSaverEntries(target, title, former) == ScreenSaverResult::Ok;
    // The earlier copy goes once nothing in the desktop's list runs it any more.
    if (listed) {
        for (const std::string& path : former)
            RemoveSaverFile(path);
    }

    if (TheProgram.ConfigureAfterInstall) {
        ShowInfoDialog(0, TheProgram.OwnShortPath);
    }
    if (!copied) {
        return -1;
    }
    WriteUninstallValues(TheProgram.SaverTitle, target);
    if (!TheProgram.QuietInstall) {
        std::string text = LoadRuntimeString(IdsInstalled);
        if (defaultSet) {
            text += "\n" + LoadRuntimeString(IdsInstalledAsDefault);
        }
        boxes_.Show(text, LoadRuntimeString(IdsInstalledCaption), MbIconInformation, MbOk);
    }
    return 0;
}

}  // namespace glowmere
