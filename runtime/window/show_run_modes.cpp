#include "runtime/window/show_run_modes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/qt/qt_text_services.h"
#include "platform/system/settings_store.h"
#include "runtime/app/message_box.h"
#include "runtime/app/saver_app.h"
#include "runtime/base/run_mode.h"
#include "runtime/base/string_table.h"
#include "runtime/show/draw_wnd.h"
#include "runtime/show/saver_wnd.h"
#include "runtime/window/exit_watchdog.h"
#include "runtime/window/preview_host.h"
#include "runtime/window/show_widget.h"
#include "runtime/window/termination_watcher.h"
#include "runtime/window/x11_window_query.h"

namespace glowmere {

namespace {

// The desktop's screen saver values live in a section of the settings store of
// their own.
const char kScreenSaversSection[] = "Screen Savers";

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

uint64_t ParseWindowId(const std::string& text) {
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return 0;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return 0;
    // X resource ids have 29 bits.
    return v <= 0x1FFFFFFFull ? static_cast<uint64_t>(v) : 0;
}

}  // namespace

uint64_t WindowIdOption(const std::vector<std::string>& arguments) {
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "--window-id" || arguments[i] == "-window-id") {
            return ParseWindowId(arguments[i + 1]);
        }
    }
    return 0;
}

std::vector<std::string> ProcessArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    if (!args.empty())
        args.erase(args.begin());
    return args;
}

ShowRunModes::ShowRunModes(std::unique_ptr<RunModeDispatch> others) : others_(std::move(others)) {}

ShowRunModes::~ShowRunModes() {
    EndShow();
}

void ShowRunModes::UninstallSaver(CSaverApp& app) {
    if (others_)
        others_->UninstallSaver(app);
}

void ShowRunModes::ShowInfoDialog(CSaverApp& app, uint64_t parent,
                                  const std::string& ownShortPath) {
    if (others_)
        others_->ShowInfoDialog(app, parent, ownShortPath);
}

void ShowRunModes::Prepare(CDrawWnd& show, CSaverApp& app) {
    InstallQtTextServices();
    // Only the show ends the program: an error box closing must not.
    QApplication::setQuitOnLastWindowClosed(false);
    show.Strings = &app.strings;
    show.Settings = &app.settings;
    show.Texts = &app.texts;
    show.Archive = &app.extractor;
}

bool ShowRunModes::CreateSaverWindow(CSaverApp& app) {
    EndShow();
    auto saver = std::make_unique<CSaverWnd>();
    Prepare(*saver, app);
    window_ = std::make_unique<ShowWidget>(std::move(saver));
    window_->SetErrorBox([&app](const std::string& text, const std::string& caption) {
        app.Boxes().Show(nullptr, text, caption, MbIconError, MbOk);
    });
    // Top-most, frameless, over the whole first screen. Without a window manager
    // (a bare X server) nobody would make it full screen, so the geometry is set.
    window_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                            Qt::X11BypassWindowManagerHint);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area =
        screen ? screen->geometry() : QRect(0, 0, kOwnPreviewWidth, kOwnPreviewHeight);
    window_->setGeometry(area);

    const SaverValueReader values = [](const std::string& name, int& value) {
        SettingsStore store;
        return store.ReadInt(kScreenSaversSection, name, value);
    };
    // The show is made before the window shows, so its first frame can start from
    // the desktop as it was.
    if (window_->CreateShow(area.width(), area.height(), values) < 0) {
        window_.reset();
        return false;
    }
    window_->show();
    if (OnX11())
        window_->raise();
    window_->TakeKeyboard();
    WatchSignals();
    return true;
}

bool ShowRunModes::CreatePreviewWindow(CSaverApp& app, uint64_t parent) {
    EndShow();
    uint64_t id = parent;
    if (ParentWindow == 0) {
        // XScreenSaver's settings preview names its window in an option of its own.
        const uint64_t option = WindowIdOption(ProcessArguments());
        if (option != 0)
            id = option;
    }
    if (OnX11() && !x11_)
        x11_ = std::make_unique<X11WindowQuery>();
    const bool x11 = x11_ && x11_->Connected();
    // No window given: the one in front, as the desktop names it.
    if (id == 0 && x11)
        id = x11_->ActiveWindow();

    auto show = std::make_unique<CDrawWnd>(true);
    Prepare(*show, app);
    window_ = std::make_unique<ShowWidget>(std::move(show));
    window_->SetErrorBox([&app](const std::string& text, const std::string& caption) {
        app.Boxes().Show(nullptr, text, caption, MbIconError, MbOk);
    });
    window_->setWindowTitle(QString::fromStdString(LoadRuntimeString(IdsPreviewWindowName)));

    QSize size(kOwnPreviewWidth, kOwnPreviewHeight);
    if (id != 0) {
        // A window was named: the preview lives in it or not at all.
        if (!x11) {
            EndShow();
            return false;
        }
        host_ = std::make_unique<PreviewHost>(*x11_, id);
        if (!host_->HostSize(size) || !host_->Embed(window_.get(), size)) {
            EndShow();
            return false;
        }
    } else {
        // Nowhere to preview in: a window of its own, of a modest size.
        window_->resize(size);
    }

    if (window_->CreateShow(size.width(), size.height()) < 0) {
        EndShow();
        return false;
    }
    window_->show();
    if (host_) {
        QObject::connect(host_.get(), &PreviewHost::HostGone, window_.get(), [this] {
            // The host's window took ours with it: the preview is over.
            if (window_ && window_->Show())
                window_->Show()->OnClose();
        });
        host_->Follow();
    }
    WatchSignals();
    return true;
}

void ShowRunModes::WatchSignals() {
    watcher_ = std::make_unique<TerminationWatcher>([this] { EndOnSignal(); });
}

void ShowRunModes::EndOnSignal() {
    if (window_ && window_->ShowRunning()) {
        if (CSaverWnd* saver = window_->Saver()) {
            saver->CloseNow();
        } else {
            window_->Show()->OnClose();
        }
    }
    QCoreApplication::exit(0);
}

int ShowRunModes::RunMessageLoop() {
    const int code = QApplication::exec();
    // The program is on its way out: if the program has a watchdog, it now sees
    // that the rest does not take long.
    ExitWatchdog::Arm();
    // Whatever ended the loop, the show's workers stop and its window goes while
    // the application's records they read still exist.
    EndShow();
    return code;
}

void ShowRunModes::EndShow() {
    watcher_.reset();
    if (window_ && window_->ShowRunning()) {
        if (CSaverWnd* saver = window_->Saver()) {
            saver->CloseNow();
        } else {
            window_->Show()->OnClose();
        }
    }
    window_.reset();
    host_.reset();
}

}  // namespace glowmere
