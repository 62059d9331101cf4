#include "runtime/window/show_run_modes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/qt/qt_text_services.h"
#include "runtime/base/string_table.h"
#include "runtime/show/draw_wnd.h"
#include "runtime/show/saver_wnd.h"
#include "runtime/window/exit_watchdog.h"
#include "runtime/window/preview_host.h"
#include "runtime/window/show_widget.h"
#include "runtime/window/termination_watcher.h"
#include "platform/qt/x11_window_query.h"

namespace glowmere {

namespace {

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace

ShowRunModes::ShowRunModes() = default;

ShowRunModes::~ShowRunModes() {
    EndShow();
}

QSize ShowRunModes::LayoutSize(const QSize& window, const QSize& screen) {
    if (window.isEmpty() || screen.isEmpty() || window.width() >= screen.width() ||
        window.height() >= screen.height()) {
        return window;
    }
    // One scale for both ways, so nothing is drawn out of shape.
    const double scale = std::min(static_cast<double>(screen.width()) / window.width(),
                                  static_cast<double>(screen.height()) / window.height());
    const QSize layout(
        std::min(static_cast<int>(std::lround(window.width() * scale)), screen.width()),
        std::min(static_cast<int>(std::lround(window.height() * scale)), screen.height()));
    // A pane of the screen's shape but for its rounding shows the screen itself.
    const bool screenShape = std::abs(layout.width() - screen.width()) * 100 <= screen.width() &&
                             std::abs(layout.height() - screen.height()) * 100 <= screen.height();
    return screenShape ? screen : layout;
}

QSize ShowRunModes::ScreenSizeAt(uint64_t id, const QSize& size) {
    QScreen* screen = nullptr;
    int x = 0, y = 0;
    if (x11_ && x11_->RootOrigin(id, x, y))
        screen = QGuiApplication::screenAt(QPoint(x + size.width() / 2, y + size.height() / 2));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

void ShowRunModes::Prepare() {
    InstallQtTextServices();
    // Only the show ends the program: an error box closing must not.
    QApplication::setQuitOnLastWindowClosed(false);
}

ShowRunModes::Embedding ShowRunModes::CreateSaverInDesktopWindow(const ShowInputs& inputs,
                                                                 uint64_t id) {
    if (!OnX11())
        return Embedding::NoWindow;
    if (!x11_)
        x11_ = std::make_unique<X11WindowQuery>();
    if (!x11_->Connected())
        return Embedding::NoWindow;
    host_ = std::make_unique<PreviewHost>(*x11_, id);
    Prepare();
    window_ = std::make_unique<ShowWidget>(std::make_unique<CSaverWnd>(inputs));
    window_->LeaveInputToDesktop(id);
    QSize size;
    if (!host_->HostSize(size) || !host_->Embed(window_.get(), size)) {
        window_.reset();
        host_.reset();
        return Embedding::NoWindow;
    }
    // The window keeps its size; the show is drawn for the layout and painted
    // into the window scaled.
    const QSize layout = LayoutSize(size, ScreenSizeAt(id, size));
    if (!CreateShow(layout.width(), layout.height())) {
        EndShow();
        return Embedding::NothingToShow;
    }
    window_->show();
    QObject::connect(host_.get(), &PreviewHost::HostGone, window_.get(), [this] {
        // The desktop took its window away: the show is over.
        if (window_ && window_->ShowRunning())
            window_->Saver()->CloseNow();
    });
    host_->Follow();
    WatchSignals();
    return Embedding::Made;
}

bool ShowRunModes::CreateShow(int width, int height) {
    if (window_->CreateShow(width, height) == 0)
        return true;
    startFailure_ = window_->Show() ? window_->Show()->StartFailure() : std::string();
    return false;
}

bool ShowRunModes::CreateSaverWindow(ShowInputs inputs, uint64_t desktopWindow) {
    EndShow();
    startFailure_.clear();
    if (desktopWindow != 0) {
        switch (CreateSaverInDesktopWindow(inputs, desktopWindow)) {
            case Embedding::Made:
                return true;
            case Embedding::NothingToShow:
                return false;
            case Embedding::NoWindow:
                break;  // a window of its own, as if the desktop had named none
        }
    }
    Prepare();
    window_ = std::make_unique<ShowWidget>(std::make_unique<CSaverWnd>(std::move(inputs)));
    // Top-most, frameless, over the whole first screen. Without a window manager
    // (a bare X server) nobody would make it full screen, so the geometry is set.
    window_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                            Qt::X11BypassWindowManagerHint);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area =
        screen ? screen->geometry() : QRect(0, 0, kOwnPreviewWidth, kOwnPreviewHeight);
    window_->setGeometry(area);

    // The show is made before the window shows, so its first frame can start from
    // the desktop as it was.
    if (!CreateShow(area.width(), area.height())) {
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

bool ShowRunModes::CreatePreviewWindow(ShowInputs inputs, uint64_t parent) {
    EndShow();
    startFailure_.clear();
    uint64_t id = parent;
    if (OnX11() && !x11_)
        x11_ = std::make_unique<X11WindowQuery>();
    const bool x11 = x11_ && x11_->Connected();
    // No window given: the one in front, as the desktop names it.
    if (id == 0 && x11)
        id = x11_->ActiveWindow();

    Prepare();
    window_ = std::make_unique<ShowWidget>(std::make_unique<CDrawWnd>(std::move(inputs), true));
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

    if (!CreateShow(size.width(), size.height())) {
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
