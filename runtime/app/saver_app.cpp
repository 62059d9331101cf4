#include "runtime/app/saver_app.h"

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/qt/settings_store.h"
#include "platform/system/font_smoothing.h"
#include "platform/system/saver_desktop.h"
#include "platform/system/saver_install_folder.h"
#include "runtime/app/program_globals.h"
#include "runtime/app/run_mode_dispatch.h"
#include "runtime/app/saver_about.h"
#include "runtime/app/saver_install.h"
#include "runtime/archive/temp_folder.h"
#include "runtime/base/crt_random.h"
#include "runtime/base/media_kind.h"
#include "runtime/base/path_names.h"
#include "runtime/base/show_clock.h"
#include "runtime/base/string_table.h"
#include "runtime/window/exit_watchdog.h"

namespace glowmere {
namespace {

// The desktop's screen saver values live in a section of the shared saver settings.
const char kScreenSaversSection[] = "Screen Savers";

}  // namespace

CSaverApp::CSaverApp(std::vector<std::string> arguments, std::string ownPath,
                     RunModeDispatch& dispatch, MessageBoxService& boxes)
    : arguments_(std::move(arguments)),
      ownPath_(std::move(ownPath)),
      dispatch_(dispatch),
      boxes_(boxes) {}

CSaverApp::~CSaverApp() = default;

void CSaverApp::ParseCommandLine(int& mode, uint64_t& parent) {
    if (arguments_.empty()) {
        mode = RunConfigure;
        return;
    }
    const std::string& first = arguments_[0];
    if (!first.empty() && (first[0] == '-' || first[0] == '/')) {
        // Only the letter after the switch character counts: "/c:1234" is "/c".
        const char letter =
            first.size() > 1 ? static_cast<char>(std::tolower(static_cast<unsigned char>(first[1])))
                             : '\0';
        switch (letter) {
            case 'p':
            case 'l':
                mode = RunPreview;
                break;
            case 's':
                mode = RunSaver;
                break;
            case 't':
                mode = RunTest;
                break;
            case 'c':
                mode = RunConfigure;
                break;
            case 'a':
                mode = RunChangePassword;
                break;
            case 'q':
                TheProgram.QuietInstall = 1;
                break;
            case 'i':
                TheProgram.QuietSetDefault = 1;
                TheProgram.QuietInstall = 1;
                break;
            default:
                if (first == "/uninstall") {
                    mode = RunUninstall;
                }
                break;
        }
    }
    if (arguments_.size() > 1) {
        const std::string& second = arguments_[1];
        parent = second == "scrprev" ? FindPreviewHost() : ParseWindowNumber(second);
    }
    // XScreenSaver's settings preview names its window in an option of its own,
    // after the arguments of the saver's entry.
    if (parent == 0)
        parent = WindowIdOption(arguments_);
}

std::string CSaverApp::ArchiveErrorText(ArchiveResult result, const std::string& ownPath) {
    std::string text = LoadRuntimeString(IdsCannotLoadArchive);
    if (result == ArcBadMarker) {
        text += " INVALID_SIG\nDamaged screeen saver";
    }
    text += "\nPath = " + ownPath + "\n";
    switch (result) {
        case ArcReadError:
            text += " \nINVALID OR MISSING TABLE OF CONTEXT";
            break;
        case ArcCannotOpen:
            text += " NO_SOURCE";
            break;
        case ArcNothingToShow:
            text += " NOTHING_TO_DO";
            break;
        case ArcBadMarker:
            break;
        default:
            text += " Unknown event\nDamaged screeen saver";
            break;
    }
    return text;
}

bool CSaverApp::InitInstance() {
    InstallResult = 0;
    HasMainWindow = false;
    CrtSrand(static_cast<uint32_t>(NowSeconds()));
    // Member copies of a saver that crashed or was killed are still in the
    // temporary folder: this saver clears them away.
    RemoveAbandonedTempFolders();

    TheProgram.Reset();
    ParseCommandLine(TheProgram.RunMode, TheProgram.ParentWindow);

    TheProgram.OwnPath = ownPath_;
    TheProgram.OwnShortPath = TheProgram.OwnPath;  // no short names on this platform

    SavedSmoothingSetting = GetFontSmoothing();
    SetFontSmoothing(1);

    const std::string& ownPath = TheProgram.OwnPath;
    const size_t slash = ownPath.rfind('/');
    TheProgram.OwnFileName = slash == std::string::npos ? ownPath : ownPath.substr(slash + 1);
    const std::string& ownFileName = TheProgram.OwnFileName;

    extractor.Init(&strings, &settings, nullptr, &texts);
    const ArchiveResult read = extractor.ReadTrailer(ownPath);
    if (read != ArcOk) {
        boxes_.Show(ArchiveErrorText(read, ownPath), LoadRuntimeString(IdsCannotStartCaption),
                    MbIconError, MbOk);
        // The show could not start: say so to whoever started the program.
        LibraryExitCode = 1;
        return false;
    }

    settings.PictureTransitions = settings.PictureTransitionTime > 0 ? 1 : 0;

    if (!strings[SaverName].empty()) {
        TheProgram.SaverTitle = strings[SaverName];
    } else {
        TheProgram.SaverTitle = ownFileName;
        if (EndsWithNoCase(ownFileName, ".exe") || EndsWithNoCase(ownFileName, ".scr"))
            TheProgram.SaverTitle.resize(ownFileName.size() - 4);
    }

    std::string& applicationName = TheProgram.ApplicationName;
    applicationName = strings[SaverName];
    if (applicationName.empty())
        applicationName = strings[OutputPath];
    if (applicationName.empty())
        applicationName = std::string(StemOf(ownFileName));
    QCoreApplication::setApplicationName(QString::fromStdString(applicationName));
    SetRegistryKey("Glowmere\\");

    const bool isExe = EqualsNoCase(ExtensionOf(ownFileName), "exe");
    bool installed = false;
    if (isExe && TheProgram.RunMode != RunTest) {
        InstallResult = InstallSaver(TheProgram.OwnShortPath);
        installed = true;
    }

    switch (TheProgram.RunMode) {
        case RunUninstall:
            dispatch_.UninstallSaver(*this);
            return false;
        case RunConfigure:
            ShowInfoDialog(TheProgram.ParentWindow, TheProgram.OwnShortPath);
            return true;
        case RunPreview:
            HasMainWindow = dispatch_.CreatePreviewWindow(
                *this, TheProgram.ParentWindow != 0 ? TheProgram.ParentWindow : ForegroundWindow());
            CheckShowStarted();
            return true;
        case RunSaver: {
            // "/s" from the desktop's screen saver: the show goes into the window it
            // made for it, or into its settings' preview pane, which names itself
            // with "--window-id" and gets a smaller copy of the full show. The
            // installation's Run choice gets a window of its own.
            uint64_t desktopWindow = 0;
            if (!installed) {
                desktopWindow = WindowIdOption(arguments_);
                if (desktopWindow == 0)
                    desktopWindow = ForegroundWindow();
            }
            HasMainWindow = dispatch_.CreateSaverWindow(*this, desktopWindow);
            CheckShowStarted();
            return true;
        }
        case RunTest:
        case RunInstallPreview:
            HasMainWindow = dispatch_.CreateSaverWindow(*this, 0);
            CheckShowStarted();
            return true;
        case RunChangePassword:
            ChangePassword(TheProgram.ParentWindow);
            return true;
        default:
            return false;
    }
}

void CSaverApp::ShowInfoDialog(uint64_t parent, const std::string& ownShortPath) {
    const SaverAboutFields dialog = MakeSaverAboutFields(strings, SaverCanUninstall(ownShortPath));
    dispatch_.ShowInfoDialog(*this, dialog, parent);
}

const std::string& CSaverApp::ApplicationName() const {
    return TheProgram.ApplicationName;
}

int CSaverApp::ExitInstance() {
    SetFontSmoothing(SavedSmoothingSetting);
    while (!texts.empty()) {
        texts.pop_back();
    }
    // Member copies the show left behind go with the program's private folder.
    RemoveTempFolder();
    return ResultCode();
}

void CSaverApp::CheckShowStarted() {
    if (HasMainWindow)
        return;
    const std::string why = dispatch_.ShowStartFailure();
    if (why.empty())
        return;
    // No box: what keeps the show from running (no thread, no memory) may keep a
    // box from showing too, and whoever started the saver, often the desktop's
    // screen saver daemon, reads its standard error and its exit code.
    const std::string line = "KESTRUN: the show cannot start: " + why + "\n";
    std::fputs(line.c_str(), stderr);
    LibraryExitCode = 1;
}

int CSaverApp::ResultCode() const {
    return LibraryExitCode != 0 ? LibraryExitCode : InstallResult;
}

int CSaverApp::Run() {
    const bool loop = InitInstance() && HasMainWindow;
    // Should the watchdog have to end the program, it still ends with this result.
    ExitWatchdog::SetExitCode(ResultCode());
    if (loop) {
        LibraryExitCode = dispatch_.RunMessageLoop();
        ExitWatchdog::SetExitCode(ResultCode());
    }
    return ExitInstance();
}

void CSaverApp::CountMedia(int& pictures, int& movies, int& music, int& flash) const {
    pictures = movies = music = flash = 0;
    for (const auto& file : extractor.Files) {
        switch (MediaKindOf(file->Name)) {
            case MediaKind::Picture:
                ++pictures;
                break;
            case MediaKind::Music:
                ++music;
                break;
            case MediaKind::Movie:
                ++movies;
                break;
            case MediaKind::Flash:
                ++flash;
                break;
            case MediaKind::Other:
                break;
        }
    }
}

ShowInputs CSaverApp::MakeShowInputs() {
    ShowInputs inputs;
    inputs.Strings = &strings;
    inputs.Settings = &settings;
    inputs.Texts = &texts;
    inputs.Archive = &extractor;
    inputs.Boxes = &boxes_;
    inputs.RunMode = TheProgram.RunMode;
    inputs.OwnPath = TheProgram.OwnPath;
    inputs.Media = Media;
    // Whoever started the saver (the desktop's screen saver daemon, a terminal)
    // reads its standard error: one line for each item the show leaves out, why in
    // the player's words, as the editor's box gives them.
    inputs.SkippedItem = [](const std::string& name, const std::string& reason) {
        std::string line = "KESTRUN: skipped " + name + ": " + reason;
        std::replace(line.begin(), line.end(), '\n', ' ');
        line += '\n';
        std::fputs(line.c_str(), stderr);
    };
    // Every saver of the user shares them, as the system keeps them for all.
    inputs.SaverValues = [path = SharedSaverSettingsPath()](const std::string& key, int& value) {
        return !path.empty() && SettingsStore(path).ReadInt(kScreenSaversSection, key, value);
    };
    return inputs;
}

}  // namespace glowmere
