#include "runtime/app/saver_app.h"

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/system/font_smoothing.h"
#include "platform/system/settings_store.h"
#include "runtime/app/message_box.h"
#include "runtime/app/run_mode_dispatch.h"
#include "runtime/archive/temp_folder.h"
#include "runtime/base/crt_random.h"
#include "runtime/base/run_mode.h"
#include "runtime/base/show_clock.h"
#include "runtime/base/string_table.h"

namespace glowmere {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The text after the last dot; the whole name when it has none.
std::string ExtensionOrName(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && Lower(s.substr(s.size() - tail.size())) == tail;
}

}  // namespace

uint64_t FindPreviewHost() {
    return 0;
}

uint64_t ForegroundWindow() {
    const char* id = std::getenv("XSCREENSAVER_WINDOW");
    if (id == nullptr || *id == '\0') {
        return 0;
    }
    char* end = nullptr;
    const unsigned long long v = std::strtoull(id, &end, 0);
    return (end != nullptr && *end == '\0') ? v : 0;
}

void ChangePassword(uint64_t /*parent*/) {}

uint64_t ParseWindowNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (value > 0xFFFFFFFFu) {
            return 0;  // no window has such a number
        }
    }
    return negative ? 0 : value;
}

CSaverApp::CSaverApp(std::vector<std::string> arguments, std::string ownPath,
                     RunModeDispatch& dispatch, MessageBoxService& boxes)
    : arguments_(std::move(arguments)),
      own_path_(std::move(ownPath)),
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
                QuietInstall = 1;
                break;
            case 'i':
                QuietSetDefault = 1;
                QuietInstall = 1;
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

    RunMode = RunNone;
    ParentWindow = 0;
    QuietInstall = 0;
    QuietSetDefault = 0;
    ParseCommandLine(RunMode, ParentWindow);

    OwnPath = own_path_;
    OwnShortPath = OwnPath;  // no short names on this platform

    SavedSmoothingSetting = GetFontSmoothing();
    SetFontSmoothing(1);

    const size_t slash = OwnPath.rfind('/');
    OwnFileName = slash == std::string::npos ? OwnPath : OwnPath.substr(slash + 1);

    extractor.Init(&strings, &settings, nullptr, &texts);
    const ArchiveResult read = extractor.ReadTrailer(OwnPath);
    if (read != ArcOk) {
        boxes_.Show(nullptr, ArchiveErrorText(read, OwnPath),
                    LoadRuntimeString(IdsCannotStartCaption), MbIconError, MbOk);
        // The show could not start: say so to whoever started the program.
        LibraryExitCode = 1;
        return false;
    }

    settings.PictureTransitions = settings.PictureTransitionTime > 0 ? 1 : 0;

    if (!strings[SaverName].empty()) {
        SaverTitle = strings[SaverName];
    } else {
        SaverTitle = OwnFileName;
        if (EndsWithNoCase(SaverTitle, ".exe") || EndsWithNoCase(SaverTitle, ".scr")) {
            SaverTitle.resize(SaverTitle.size() - 4);
        }
    }

    std::string app_name = strings[SaverName];
    if (app_name.empty()) {
        app_name = strings[OutputPath];
    }
    if (app_name.empty()) {
        app_name = OwnFileName.substr(0, OwnFileName.rfind('.'));
    }
    QCoreApplication::setApplicationName(QString::fromStdString(app_name));
    SetRegistryKey("Glowmere\\");

    const size_t dot = OwnFileName.rfind('.');
    const bool is_exe = dot != std::string::npos && Lower(OwnFileName.substr(dot + 1)) == "exe";
    if (is_exe && RunMode != RunTest) {
        InstallResult = InstallSaver(OwnShortPath);
    }

    switch (RunMode) {
        case RunUninstall:
            dispatch_.UninstallSaver(*this);
            return false;
        case RunConfigure:
            ShowInfoDialog(ParentWindow, OwnShortPath);
            return true;
        case RunPreview:
            HasMainWindow = dispatch_.CreatePreviewWindow(
                *this, ParentWindow != 0 ? ParentWindow : ForegroundWindow());
            return true;
        case RunSaver:
        case RunTest:
        case RunInstallPreview:
            HasMainWindow = dispatch_.CreateSaverWindow(*this);
            return true;
        case RunChangePassword:
            ChangePassword(ParentWindow);
            return true;
        default:
            return false;
    }
}

void CSaverApp::ShowInfoDialog(uint64_t parent, const std::string& ownShortPath) {
    dispatch_.ShowInfoDialog(*this, parent, ownShortPath);
}

int CSaverApp::ExitInstance() {
    SetFontSmoothing(SavedSmoothingSetting);
    while (!texts.empty()) {
        texts.pop_back();
    }
    // Member copies the show left behind go with the program's private folder.
    RemoveTempFolder();
    return LibraryExitCode != 0 ? LibraryExitCode : InstallResult;
}

int CSaverApp::Run() {
    if (InitInstance() && HasMainWindow) {
        LibraryExitCode = dispatch_.RunMessageLoop();
    }
    return ExitInstance();
}

void CSaverApp::CountMedia(int& pictures, int& movies, int& music, int& flash) const {
    pictures = movies = music = flash = 0;
    for (const auto& file : extractor.Files) {
        const std::string ext = Lower(ExtensionOrName(file->Name));
        if (ext == "jpeg" || ext == "jpg" || ext == "gif") {
            ++pictures;
        } else if (ext == "wav" || ext == "mid" || ext == "midi" || ext == "mp3") {
            ++music;
        } else if (ext == "avi" || ext == "mov" || ext == "mpg" || ext == "mpe" || ext == "mpeg") {
            ++movies;
        } else if (ext == "swf") {
            ++flash;
        }
    }
}

}  // namespace glowmere
