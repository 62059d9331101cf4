// The self-installation of a saver's .exe form and its uninstallation, on real
// saver files with the home, data and config folders in a temporary folder: the
// installed file's name, the overwrite question, the desktop's default, the
// uninstall entry, and what uninstalling removes and keeps.
#include <gtest/gtest.h>

#include <QSettings>
#include <sys/stat.h>

#include "platform/qt/settings_store.h"
#include "platform/system/desktop_screen_saver.h"
#include "platform/system/saver_install_folder.h"
#include "platform/system/uninstall_entry.h"
#include "runtime/app/program_globals.h"
#include "runtime/app/saver_about.h"
#include "runtime/app/saver_app.h"
#include "runtime/app/saver_install.h"
#include "tests/support/saver_app_fakes.h"
#include "tests/support/saver_builder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_home.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::RecordingBoxes;
using testing::RecordingDispatch;
using testing::SaverBuilder;
using testing::TempDir;
using testing::WriteFileBytes;

// The user's own XScreenSaver settings, which an installation must keep.
const std::string kUserSettings =
    "# mine\nlock:\t\tFalse\nmode:\t\trandom\nprograms:\t\\\n\t\tmaze -root \\n\\\n\n";

// Fixture with home, data and config in a temporary folder, plus a download folder that holds the
// saver before it is installed.
class SaverInstall : public TempHome {
  protected:
    void SetUp() override {
        TempHome::SetUp();
        // Profiles go where the settings store's own search puts them.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(config));
        builder.AddBlob("a.jpg", "picture").AddText("Hello");
    }

    // Writes the saver as `name` in a download folder and returns its path.
    std::string Saver(const std::string& name) {
        // The download folder keeps the running file apart from the install target, so copying and
        // removal are observable.
        const std::string path = downloads.File(name);
        EXPECT_EQ(builder.Write(path), ArcOk);
        return path;
    }

    // Starts the saver at `path` with `args` up to the mode's action.
    std::unique_ptr<CSaverApp> Start(const std::string& path, std::vector<std::string> args) {
        auto app = std::make_unique<CSaverApp>(std::move(args), path, dispatch, boxes);
        // InitInstance's result is ignored; tests look at InstallResult, RunMode and the recorded
        // calls instead.
        app->InitInstance();
        return app;
    }

    static std::string Installed(const std::string& fileName) { return SaverInstallPath(fileName); }
    static std::string DefaultSaver() {
        std::string saver;
        // Expects Ok so unreadable desktop settings fail here. When no default is set it returns
        // an empty string, as ClearDefaultScreenSaver leaves it.
        EXPECT_EQ(ReadDefaultScreenSaver(saver), ScreenSaverResult::Ok);
        return saver;
    }

    TempDir downloads;
    SaverBuilder builder;
    RecordingDispatch dispatch;
    RecordingBoxes boxes;
};

TEST(InstallNames, TheInstalledFileAndTheDisplayTitle) {
    // Worked: "x.tar.gz.exe" loses ".exe" and then ".gz" before ".scr" is added, and "Holiday.Scr"
    // becomes lower-case ".scr". In "it's #1.v2.exe" the apostrophe, space and '#' each become
    // '_'.
    const std::pair<const char*, const char*> files[] = {
        {"Holiday.exe", "Holiday.scr"},
        {"Holiday.EXE", "Holiday.scr"},
        {"a.b.exe", "a.scr"},
        {"Night.scr.exe", "Night.scr"},
        {"x.tar.gz.exe", "x.tar.scr"},
        {"noext", "noext.scr"},
        {"Holiday.Scr", "Holiday.scr"},
        {"Autumn Garden.exe", "Autumn_Garden.scr"},
        {"it's #1.v2.exe", "it_s__1.scr"},
    };
    for (const auto& [own, installed] : files) {
        EXPECT_EQ(InstallTargetFileName(own), installed) << own;
    }
    // " Screen Saver" is appended unless the title already says screen saver or screensaver in any
    // case. The hyphenated form and the empty title both get it appended.
    const std::pair<const char*, const char*> titles[] = {
        {"Holiday", "Holiday Screen Saver"},
        {"Night Screensaver", "Night Screensaver"},
        {"MY SCREEN SAVER", "MY SCREEN SAVER"},
        {"Screen-saver", "Screen-saver Screen Saver"},
        {"", " Screen Saver"},
    };
    for (const auto& [title, display] : titles) {
        EXPECT_EQ(DisplayTitle(title), display) << title;
    }
}

TEST_F(SaverInstall, QuietDefaultInstallCopiesRegistersAndMakesItTheDefault) {
    // The display name comes from SaverName when set, or otherwise from the running file's title.
    // For "a.b.exe" the title is "a.b" while the installed file is "a.scr".
    const struct {
        const char* file;
        const char* saverName;
        const char* installed;
        const char* displayName;
    } cases[] = {
        {"Holiday.exe", "", "Holiday.scr", "Holiday Screen Saver"},
        {"a.b.exe", "", "a.scr", "a.b Screen Saver"},
        {"Show.exe", "Night Screensaver", "Show.scr", "Night Screensaver"},
    };
    // The user's own settings exist before installing, so the final check can show they survived.
    ASSERT_TRUE(WriteFileBytes(home + "/.xscreensaver", kUserSettings));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        builder.strings()[SaverName] = c.saverName;
        const std::string own = Saver(c.file);
        const std::string target = Installed(c.installed);
        // "/i" replaces whatever is there without asking.
        ASSERT_TRUE(MakeSaverInstallFolder());
        ASSERT_TRUE(WriteFileBytes(target, "an older saver"));
        boxes.shown.clear();

        auto app = Start(own, {"/i"});
        EXPECT_EQ(app->InstallResult, 0);
        EXPECT_EQ(TheProgram.RunMode, RunNone);
        EXPECT_TRUE(dispatch.calls.empty());
        // gtest streams the message only on failure, so shown[0] is read only when a box was
        // shown.
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        EXPECT_EQ(TheProgram.InstallTargetPath, target);
        EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(own));
        struct stat st;
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0700, 0700u);  // the copy can still be run

        EXPECT_EQ(DefaultSaver(), target);
        UninstallValues values;
        // Uninstall values are keyed by the saver's title, which start-up set from the running
        // file.
        ASSERT_TRUE(ReadUninstallValues(TheProgram.SaverTitle, values));
        EXPECT_EQ(values.lvxFile, "Glowmere");
        EXPECT_EQ(values.DisplayName, c.displayName);
        // The path is quoted in the uninstall string and followed by "/uninstall".
        EXPECT_EQ(values.UninstallString, "\"" + target + "\" /uninstall");
        const std::string entry = ReadFileBytes(UninstallEntryPath(TheProgram.SaverTitle));
        // The menu says what the entry does, not just whose it is.
        EXPECT_NE(entry.find(std::string("Name=Uninstall ") + c.displayName + "\n"),
                  std::string::npos)
            << entry;
        EXPECT_NE(entry.find(" /uninstall\n"), std::string::npos) << entry;
        EXPECT_EQ(app->ExitInstance(), 0);
    }
    // The user's other settings are all still there.
    const std::string settings = ReadFileBytes(home + "/.xscreensaver");
    // Prefix check: the user's lines are kept, and only the mode changed from random to one.
    EXPECT_EQ(
        settings.rfind("# mine\nlock:\t\tFalse\nmode:\t\tone\nprograms:\t\\\n\t\tmaze -root", 0),
        0u)
        << settings;
}

// An earlier version installed "Autumn Garden.exe" as "Autumn Garden.scr" and listed
// it quoted, with the preview's "/p". Installing again puts it under the name the
// desktop runs unquoted and takes the earlier copy's place: its entry (where it was,
// unless the saver is made the default now), its uninstall values, and the file.
TEST_F(SaverInstall, AnEarlierInstallUnderTheNameWithASpaceIsReplaced) {
    builder.strings()[SaverName] = "Autumn Garden";
    const std::string own = Saver("Autumn Garden.exe");
    const std::string target = Installed("Autumn_Garden.scr");
    const std::string former = Installed("Autumn Garden.scr");
    // The desktop's program list with a "%s" placeholder; withEntry puts an entry in its place.
    const std::string list = "programs: \\\n  maze -root \\n\\\n  %s \\n\\\n  xflame \\n\\\n\n";
    auto withEntry = [&](const std::string& entry) {
        std::string text = list;
        return text.replace(text.find("%s"), 2, entry);
    };
    // The earlier entry quoted the path and used "/p". The new one names the target unquoted and
    // runs it with "/s".
    const std::string formerEntry = "\"Autumn Garden Screen Saver\" '" + former + "' /p";
    const std::string entry = "\"Autumn Garden Screen Saver\" " + target + " /s";
    // "/q" puts the new entry where the earlier one was, and selected stays 1. "/i" drops the
    // earlier entry and appends the new one after xflame, so selected is 2 (maze 0, xflame 1). A
    // timeout line is also written.
    const struct {
        const char* arg;
        std::string after;  // the desktop's settings afterwards
    } cases[] = {
        {"/q", "mode: one\nselected: 1\n" + withEntry(entry)},
        {"/i",
         "mode: one\nselected: 2\nprograms: \\\n  maze -root \\n\\\n  xflame \\n\\\n\t\t\t\t" +
             entry + " \\n\\\n\ntimeout:\t0:10:00\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        ASSERT_TRUE(MakeSaverInstallFolder());
        ASSERT_TRUE(WriteFileBytes(former, "the earlier saver"));
        ASSERT_TRUE(WriteFileBytes(home + "/.xscreensaver",
                                   "mode: one\nselected: 1\n" + withEntry(formerEntry)));
        // The uninstall values still point at the earlier copy, and installing must overwrite
        // them.
        ASSERT_TRUE(WriteUninstallValues("Autumn Garden", former));
        // The earlier copy is recognised as the default, so it can still uninstall.
        EXPECT_EQ(DefaultSaver(), former);
        EXPECT_TRUE(SaverCanUninstall(former));
        boxes.shown.clear();

        auto app = Start(own, {c.arg});
        EXPECT_EQ(app->InstallResult, 0);
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(own));
        EXPECT_FALSE(FileExists(former));
        EXPECT_EQ(ReadFileBytes(home + "/.xscreensaver"), c.after);
        EXPECT_EQ(DefaultSaver(), target);
        EXPECT_TRUE(SaverCanUninstall(target));
        UninstallValues values;
        ASSERT_TRUE(ReadUninstallValues("Autumn Garden", values));
        EXPECT_EQ(values.UninstallString, "\"" + target + "\" /uninstall");
        EXPECT_EQ(app->ExitInstance(), 0);
        // Removing the target means the next case starts with only the earlier copy present.
        ASSERT_TRUE(RemoveSaverFile(target));
    }
}

TEST_F(SaverInstall, QuietInstallAsksBeforeOverwritingAndLeavesTheDefaultAlone) {
    const std::string own = Saver("Holiday.exe");
    const std::string target = Installed("Holiday.scr");
    // Declined first, then accepted, each time with an older file in place.
    for (const int answer : {IdNo, IdYes}) {
        SCOPED_TRACE(answer == IdYes ? "yes" : "no");
        ASSERT_TRUE(MakeSaverInstallFolder());
        ASSERT_TRUE(WriteFileBytes(target, "an older saver"));
        boxes.shown.clear();
        boxes.answer = answer;

        auto app = Start(own, {"/q"});
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Overwrite file\n" + target);
        EXPECT_EQ(boxes.shown[0].caption, "File exist!");
        EXPECT_EQ(boxes.shown[0].icon, MbIconQuestion);
        EXPECT_EQ(boxes.shown[0].buttons, MbYesNo);
        UninstallValues values;
        if (answer == IdNo) {
            EXPECT_EQ(ReadFileBytes(target), "an older saver");
            // A declined overwrite counts as a failure: InstallResult is -1 and ExitInstance
            // returns it too.
            EXPECT_EQ(app->InstallResult, -1);
            EXPECT_EQ(app->ExitInstance(), -1);
            EXPECT_FALSE(ReadUninstallValues("Holiday", values));
        } else {
            EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(own));
            EXPECT_EQ(app->ExitInstance(), 0);
            EXPECT_TRUE(ReadUninstallValues("Holiday", values));
        }
        // "/q" never writes the desktop settings, whichever answer is given.
        EXPECT_FALSE(FileExists(home + "/.xscreensaver"));
    }
    // Nothing there: nothing to ask.
    ASSERT_TRUE(RemoveSaverFile(target));
    boxes.shown.clear();
    EXPECT_EQ(Start(own, {"/q"})->InstallResult, 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(FileExists(target));
}

TEST_F(SaverInstall, TheDialogsChoicesDecideWhatHappens) {
    // A .swf in the saver makes the dialog show its Flash button.
    builder.AddBlob("intro.swf", "FWS");
    builder.strings()[SaverName] = "Holiday";
    builder.strings()[Author] = "Ann";
    const std::string own = Saver("Holiday.exe");
    const std::string target = Installed("Holiday.scr");
    const std::string installed = "Screen saver installed successfully into your PC";
    // Preview only installs nothing, install only leaves the default alone, and all adds default,
    // run and configure.
    InstallDlgFields preview;
    preview.Action = 0;
    InstallDlgFields plain;
    plain.Action = 1;
    plain.SetAsDefault = 0;
    InstallDlgFields all = plain;
    all.SetAsDefault = all.RunAfter = all.ConfigureAfter = 1;
    // The calls are in order: "all" opens the information dialog for configure before the show
    // starts.
    const struct {
        const char* what;
        std::optional<InstallDlgFields> choice;
        int mode;
        std::vector<std::string> calls;
        bool copied;
        bool madeDefault;
        std::string box;
    } cases[] = {
        {"cancelled", std::nullopt, RunNone, {"install dialog"}, false, false, ""},
        {"preview", preview, RunInstallPreview, {"install dialog", "saver"}, false, false, ""},
        {"install only", plain, RunNone, {"install dialog"}, true, false, installed},
        {"install, default, run and configure",
         all,
         RunSaver,
         {"install dialog", "info", "saver"},
         true,
         true,
         installed + "\nand it is a default screen saver now"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no installed file and no default. The results are ignored because
        // there may be nothing to remove.
        RemoveSaverFile(target);
        ClearDefaultScreenSaver(target);
        dispatch = RecordingDispatch();
        dispatch.installChoice = c.choice;
        boxes.shown.clear();

        auto app = Start(own, {});
        EXPECT_EQ(TheProgram.RunMode, c.mode);
        EXPECT_EQ(dispatch.calls, c.calls);
        EXPECT_EQ(FileExists(target), c.copied);
        EXPECT_EQ(DefaultSaver(), c.madeDefault ? target : "");
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.shown.empty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, c.box);
            EXPECT_EQ(boxes.shown[0].caption, "Congratulation!Installation is successful.");
            EXPECT_EQ(boxes.shown[0].icon, MbIconInformation);
        }
        EXPECT_EQ(app->ExitInstance(), 0);
    }
    // What the dialog was shown.
    EXPECT_EQ(dispatch.installShown.TitleText, "Holiday");
    EXPECT_EQ(dispatch.installShown.AuthorText, "Ann");
    EXPECT_EQ(dispatch.installShown.DescriptionText, "Screen Saver Descriptions");
    EXPECT_EQ(dispatch.installShown.ShowFlashButton, 1);
    EXPECT_EQ(dispatch.installShown.SetAsDefault, 1);
    // The information dialog that followed looked at the program that ran, the .exe.
    EXPECT_EQ(dispatch.info.CanUninstall, 0);
}

// An install that copies nothing returns -1. A file already at the target still becomes the
// default.
TEST_F(SaverInstall, NotCopiedIsAFailureAndOnlyASaverThereBecomesTheDefault) {
    const std::string own = Saver("Holiday.exe");
    const std::string target = Installed("Holiday.scr");
    InstallDlgFields choice;
    choice.Action = 1;
    choice.SetAsDefault = 1;
    dispatch.installChoice = choice;
    UninstallValues values;

    // The overwrite declined: the earlier saver stays and still becomes the default.
    ASSERT_TRUE(MakeSaverInstallFolder());
    ASSERT_TRUE(WriteFileBytes(target, "an older saver"));
    // The overwrite question is answered No, so the older file stays.
    boxes.answer = IdNo;
    auto declined = Start(own, {});
    EXPECT_EQ(declined->InstallResult, -1);
    ASSERT_EQ(boxes.shown.size(), 1u);  // the question, and no success box
    EXPECT_EQ(boxes.shown[0].caption, "File exist!");
    EXPECT_EQ(ReadFileBytes(target), "an older saver");
    EXPECT_EQ(DefaultSaver(), target);
    EXPECT_FALSE(ReadUninstallValues("Holiday", values));
    EXPECT_EQ(declined->ExitInstance(), -1);

    // No folder to copy into: nothing there, so the desktop keeps its choice.
    ASSERT_TRUE(RemoveSaverFile(target));
    ASSERT_EQ(ClearDefaultScreenSaver(target), ScreenSaverResult::Ok);
    ASSERT_EQ(SetDefaultScreenSaver("/usr/bin/other-saver", "Other"), ScreenSaverResult::Ok);
    // The data folder points at a file, so the install folder cannot be made and nothing is
    // copied.
    const std::string notAFolder = downloads.Write("data", "a file, not a folder");
    const testing::ScopedEnv dataHome("XDG_DATA_HOME", notAFolder.c_str());
    boxes.shown.clear();
    auto failed = Start(own, {});
    EXPECT_EQ(failed->InstallResult, -1);
    // This failure shows no box at all, unlike the declined overwrite.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(DefaultSaver(), "/usr/bin/other-saver");
    EXPECT_FALSE(ReadUninstallValues("Holiday", values));
}

TEST_F(SaverInstall, AnUnreadableDesktopSettingIsReportedAndLeftAsItIs) {
    // A folder where XScreenSaver's file should be: it cannot be read as one.
    const std::string settings = home + "/.xscreensaver";
    // A folder in place of the desktop's settings file, with a file inside to show it is left
    // untouched.
    ASSERT_EQ(::mkdir(settings.c_str(), 0700), 0);
    ASSERT_TRUE(WriteFileBytes(settings + "/keep", "x"));
    const std::string own = Saver("Holiday.exe");
    InstallDlgFields choice;
    choice.Action = 1;
    choice.SetAsDefault = 1;
    dispatch.installChoice = choice;

    auto app = Start(own, {});
    // The error box comes first, then the success box without the line about being the default.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "The screen saver settings in\n" + settings +
                                       "\ncannot be read, so this screen saver was not made the "
                                       "default. The settings were left as they are.");
    EXPECT_EQ(boxes.shown[0].icon, MbIconError);
    // Installed all the same, and not said to be the default.
    EXPECT_EQ(boxes.shown[1].text, "Screen saver installed successfully into your PC");
    EXPECT_EQ(app->InstallResult, 0);
    EXPECT_TRUE(FileExists(Installed("Holiday.scr")));
    EXPECT_TRUE(FileExists(settings + "/keep"));
}

TEST_F(SaverInstall, UninstallClearsTheDefaultOnlyWhenItIsThisSaver) {
    const std::string own = Saver("Holiday.exe");
    const std::string target = Installed("Holiday.scr");
    const std::string other = Installed("Other.scr");
    // ours tells whether this saver stays the default or another saver is made the default after
    // installing.
    const struct {
        const char* what;
        bool ours;  // this saver is the default, else another one is
        int answer;
    } cases[] = {
        {"default, confirmed", true, IdOk},
        {"not the default, confirmed", false, IdOk},
        {"default, cancelled", true, IdCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case installs afresh with "/i", which also makes it the default.
        ASSERT_EQ(Start(own, {"/i"})->InstallResult, 0);
        if (!c.ours) {
            ASSERT_EQ(SetDefaultScreenSaver(other, "Other"), ScreenSaverResult::Ok);
        }
        // The installed saver started from the menu's entry, with a profile of its own.
        auto app = Start(target, {"/uninstall"});
        EXPECT_EQ(dispatch.calls.back(), "uninstall");
        // A profile for the installed saver, synced so its file exists before uninstalling and its
        // removal can be checked.
        SettingsStore profile(GetRegistryKey(), app->ApplicationName());
        profile.WriteInt("Settings", "Kept", 1);
        ASSERT_TRUE(profile.Sync());
        const std::string profileFile = profile.FilePath();
        RecordingBoxes ownerBoxes;
        boxes.shown.clear();
        boxes.answer = c.answer;

        // UninstallSaver reads the globals from the last Start, the installed copy. It asks
        // through boxes and reports through ownerBoxes.
        UninstallSaver(boxes, ownerBoxes);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Do you really want to remove this screen saver?");
        EXPECT_EQ(boxes.shown[0].caption, "Uninstall Holiday Screen Saver");
        EXPECT_EQ(boxes.shown[0].icon, MbIconInformation);
        EXPECT_EQ(boxes.shown[0].buttons, MbOkCancel);
        UninstallValues values;
        // Cancel keeps the file, the default, the uninstall values and the profile. The next case
        // installs again over them.
        if (c.answer != IdOk) {
            EXPECT_TRUE(ownerBoxes.shown.empty());
            EXPECT_TRUE(FileExists(target));
            EXPECT_EQ(DefaultSaver(), target);
            EXPECT_TRUE(ReadUninstallValues("Holiday", values));
            EXPECT_TRUE(FileExists(profileFile));
            continue;
        }
        ASSERT_EQ(ownerBoxes.shown.size(), 1u);
        EXPECT_EQ(ownerBoxes.shown[0].caption, "Uninstallation done.");
        EXPECT_EQ(ownerBoxes.shown[0].text, "Screen saver is removed from your system.");
        EXPECT_EQ(ownerBoxes.shown[0].icon, MbIconWarning);
        EXPECT_FALSE(FileExists(target));
        // The default is cleared only when it named this saver; another saver's default stays.
        EXPECT_EQ(DefaultSaver(), c.ours ? "" : other);
        EXPECT_FALSE(ReadUninstallValues("Holiday", values));
        EXPECT_FALSE(FileExists(UninstallEntryPath("Holiday")));
        EXPECT_FALSE(FileExists(profileFile));
        // Clears the other default so the next case starts with no default.
        ClearDefaultScreenSaver(other);
    }
}

TEST_F(SaverInstall, UninstallSaysWhatItCouldNotDo) {
    const std::string settings = home + "/.xscreensaver";
    const std::string stuck = downloads.File("stuck.scr");
    UninstallValues values;

    // The desktop's settings cannot be read: said, and the rest is still removed.
    ASSERT_EQ(Start(Saver("Holiday.exe"), {"/i"})->InstallResult, 0);
    const std::string target = TheProgram.InstallTargetPath;
    // "/i" wrote the settings file, which is replaced by a folder so it can be neither read nor
    // written.
    ASSERT_EQ(::unlink(settings.c_str()), 0);
    ASSERT_EQ(::mkdir(settings.c_str(), 0700), 0);
    Start(target, {"/uninstall"});
    RecordingBoxes ownerBoxes;
    boxes.shown.clear();
    UninstallSaver(boxes, ownerBoxes);
    // The question, then the settings error. The file and values are still removed and the owner
    // still gets the done notice.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, "The screen saver settings in\n" + settings +
                                       "\ncould not be read or written, so they may still name "
                                       "this screen saver. They were left as they were.");
    EXPECT_EQ(boxes.shown[1].icon, MbIconError);
    EXPECT_FALSE(FileExists(target));
    EXPECT_FALSE(ReadUninstallValues("Holiday", values));
    ASSERT_EQ(ownerBoxes.shown.size(), 1u);
    EXPECT_EQ(ownerBoxes.shown[0].caption, "Uninstallation done.");

    // The program's file cannot be removed: said, and its entry stays for another try.
    ASSERT_EQ(::rmdir(settings.c_str()), 0);
    ASSERT_EQ(Start(Saver("Holiday.exe"), {"/i"})->InstallResult, 0);
    ASSERT_EQ(::mkdir(stuck.c_str(), 0700), 0);
    // Uninstall cannot remove a folder as a file. The values are then kept, so the menu entry can
    // try again.
    TheProgram.OwnPath = stuck;  // a folder cannot be removed as a file
    ownerBoxes.shown.clear();
    UninstallSaver(boxes, ownerBoxes);
    ASSERT_EQ(ownerBoxes.shown.size(), 1u);
    EXPECT_EQ(ownerBoxes.shown[0].text, "The screen saver file could not be removed:\n" + stuck);
    EXPECT_EQ(ownerBoxes.shown[0].icon, MbIconError);
    EXPECT_TRUE(ReadUninstallValues("Holiday", values));
}

TEST_F(SaverInstall, EveryTitleHasUninstallValuesOfItsOwn) {
    // Separators in a title would make one saver's section hold another's.
    const std::vector<std::string> titles = {"a", "a/b", "a\\b", "a%2Fb", "a_b", "Summer Show"};
    for (const std::string& title : titles) {
        ASSERT_TRUE(WriteUninstallValues(title, "/s/" + title + ".scr")) << title;
    }
    // Only "a" is removed; every other title must still read back its own path.
    ASSERT_TRUE(RemoveUninstallValues("a"));
    UninstallValues values;
    EXPECT_FALSE(ReadUninstallValues("a", values));
    for (size_t i = 1; i < titles.size(); ++i) {
        ASSERT_TRUE(ReadUninstallValues(titles[i], values)) << titles[i];
        EXPECT_EQ(values.UninstallString, "\"/s/" + titles[i] + ".scr\" /uninstall");
    }
}

TEST_F(SaverInstall, UninstallIsOfferedForAnInstalledOrDefaultSaverOnly) {
    const std::string elsewhere = Saver("Holiday.scr");
    ASSERT_TRUE(MakeSaverInstallFolder());
    const std::string installed = Installed("Holiday.scr");
    ASSERT_TRUE(WriteFileBytes(installed, ReadFileBytes(elsewhere)));
    // Offered for a file in the install folder, or for a file elsewhere only while it is the
    // desktop's default.
    EXPECT_TRUE(SaverCanUninstall(installed));
    EXPECT_FALSE(SaverCanUninstall(elsewhere));
    ASSERT_EQ(SetDefaultScreenSaver(elsewhere, "Holiday"), ScreenSaverResult::Ok);
    EXPECT_TRUE(SaverCanUninstall(elsewhere));
    EXPECT_FALSE(SaverCanUninstall(downloads.File("Other.scr")));

    // "/c" hands the answer to the information dialog with the show's texts.
    ASSERT_EQ(ClearDefaultScreenSaver(elsewhere), ScreenSaverResult::Ok);
    builder.strings()[SaverName] = "Summer";
    builder.strings()[Description] = "Sun and sea";
    const std::string named = Saver("Summer.scr");
    // The caption is "Screen Saver" unless SaverName is set. The author falls back to "Unknown
    // author" and the description to its default.
    const struct {
        std::string path;
        std::string caption, author, description;
        int canUninstall;
    } cases[] = {
        {elsewhere, "Screen Saver", "Unknown author", "Screen Saver Descriptions", 0},
        {installed, "Screen Saver", "Unknown author", "Screen Saver Descriptions", 1},
        {named, "Summer", "Unknown author", "Sun and sea", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        dispatch = RecordingDispatch();
        Start(c.path, {"/c", "77"});
        EXPECT_EQ(dispatch.calls, std::vector<std::string>{"info"});
        EXPECT_EQ(dispatch.parent, 77u);
        EXPECT_EQ(dispatch.info.Caption, c.caption);
        EXPECT_EQ(dispatch.info.AuthorText, c.author);
        EXPECT_EQ(dispatch.info.DescriptionText, c.description);
        EXPECT_EQ(dispatch.info.CanUninstall, c.canUninstall);
        EXPECT_EQ(dispatch.info.LinkAddress, "https://glowmere.example/");
    }
}

TEST_F(SaverInstall, TheSharedSettingsGiveTheMakersAddressAndTheScreenSaverValues) {
    {
        // The block ends the store after Sync, so the values are read from the file afresh.
        SettingsStore shared(SharedSaverSettingsPath());
        shared.WriteString("Settings", "MakerAddress", "https://example.org/maker");
        shared.WriteInt("Screen Savers", "Mouse Threshold", 12);
        ASSERT_TRUE(shared.Sync());
    }
    EXPECT_EQ(MakerAddress(), "https://example.org/maker");
    auto app = Start(Saver("Holiday.scr"), {"/t"});
    const ShowInputs inputs = app->MakeShowInputs();
    // threshold starts at 3, so the read value 12 shows it was overwritten. "Password Delay" is
    // not in the shared settings, so that lookup returns false.
    int threshold = 3, delay = 0;
    EXPECT_TRUE(inputs.SaverValues("Mouse Threshold", threshold));
    EXPECT_EQ(threshold, 12);
    EXPECT_FALSE(inputs.SaverValues("Password Delay", delay));
    app->ExitInstance();
}

}  // namespace
}  // namespace glowmere
