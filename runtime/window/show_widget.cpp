#include "runtime/window/show_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/qt/qt_text_drawer.h"
#include "platform/qt/thread_handoff.h"
#include "runtime/base/draw_lock.h"
#include "runtime/window/exit_watchdog.h"
#include "platform/qt/x11_window_query.h"

namespace glowmere {

namespace {

QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Stands for "the whole window": the frame's size is only known when it is copied.
const QRect kEverything(0, 0, 1 << 24, 1 << 24);

// The desktop is read this many bytes at a time as the show starts.
constexpr int kSnapshotBandBytes = 1 << 20;

}  // namespace

int VirtualKeyFromQt(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
        case Qt::Key_Escape:
            return CSaverWnd::kEscapeKey;
        case Qt::Key_Backspace:
            return 0x08;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 0x09;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 0x0D;
        case Qt::Key_Shift:
            return 0x10;
        case Qt::Key_Control:
            return 0x11;
        case Qt::Key_Alt:
            return 0x12;
        case Qt::Key_Pause:
            return 0x13;
        case Qt::Key_CapsLock:
            return 0x14;
        case Qt::Key_Space:
            return 0x20;
        case Qt::Key_PageUp:
            return 0x21;
        case Qt::Key_PageDown:
            return 0x22;
        case Qt::Key_End:
            return 0x23;
        case Qt::Key_Home:
            return 0x24;
        case Qt::Key_Left:
            return 0x25;
        case Qt::Key_Up:
            return 0x26;
        case Qt::Key_Right:
            return 0x27;
        case Qt::Key_Down:
            return 0x28;
        case Qt::Key_Print:
            return 0x2C;
        case Qt::Key_Insert:
            return 0x2D;
        case Qt::Key_Delete:
            return 0x2E;
        default:
            return 0;
    }
}

QEvent::Type ShowWidget::MmTimerEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type ShowWidget::RepaintEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type ShowWidget::CloseEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type ShowWidget::MovieFrameEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

ShowWidget::ShowWidget(std::unique_ptr<CDrawWnd> show, QWidget* parent)
    : QWidget(parent), show_(std::move(show)), drawer_(std::make_unique<QtTextDrawer>()) {
    saver_ = dynamic_cast<CSaverWnd*>(show_.get());
    // Every pixel comes from the screen buffer: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // Make sure the event types exist before the timer thread posts any.
    MmTimerEventType();
    RepaintEventType();
    CloseEventType();
    MovieFrameEventType();
    if (saver_) {
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        appWasActive_ = QGuiApplication::applicationState() == Qt::ApplicationActive;
        connect(qApp, &QGuiApplication::applicationStateChanged, this,
                &ShowWidget::OnApplicationStateChanged);
    }
}

ShowWidget::~ShowWidget() {
    // The show's timer and workers stop before the window they post to goes.
    show_.reset();
    // A repaint still queued for this window will never run.
    TheShow.RepaintPending = 0;
}

int ShowWidget::CreateShow(int width, int height) {
    if (!show_)
        return -1;
    const int r =
        saver_ ? saver_->OnCreate(this, width, height) : show_->OnCreate(this, width, height);
    created_ = r == 0;
    if (created_)
        UpdateCursor();
    return r;
}

bool ShowWidget::ShowRunning() const {
    return created_ && show_ && show_->GetShowState() != ShowClosing;
}

QRect ShowWidget::ToWidget(const QRect& bufferRect, const QSize& buffer) const {
    if (buffer.isEmpty() || buffer == size())
        return bufferRect;
    // Round outwards, and take one pixel more each side for the smoothing filter.
    const double sx = static_cast<double>(width()) / buffer.width();
    const double sy = static_cast<double>(height()) / buffer.height();
    const int left = static_cast<int>(std::floor(bufferRect.left() * sx)) - 1;
    const int top = static_cast<int>(std::floor(bufferRect.top() * sy)) - 1;
    const int right = static_cast<int>(std::ceil((bufferRect.right() + 1) * sx)) + 1;
    const int bottom = static_cast<int>(std::ceil((bufferRect.bottom() + 1) * sy)) + 1;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(rect());
}

void ShowWidget::Invalidate(const Rect& r) {
    if (!r.IsEmpty())
        pending_ += ToQRect(r);
}

void ShowWidget::InvalidateAll() {
    pending_ = QRegion(kEverything);
}

void ShowWidget::Present(const CDisplayDib& screen) {
    const QSize buffer(screen.GetWidth(), screen.GetHeight());
    const QRegion due = pending_.intersected(QRect(QPoint(0, 0), buffer));
    pending_ = QRegion();
    if (due.isEmpty() || !isVisible() || hidden_)
        return;
    QRegion onWidget;
    for (const QRect& r : due)
        onWidget += ToWidget(r, buffer);
    presented_ = &screen;
    repaint(onWidget);
    presented_ = nullptr;
}

void ShowWidget::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    std::lock_guard<DrawLockType> lock(DrawLock());
    const CDisplayDib* dib = presented_ ? presented_ : (show_ ? show_->GetScreenBuffer() : nullptr);
    if (!dib || dib->IsEmpty()) {
        painter.fillRect(e->rect(), Qt::black);
        return;
    }
    // The buffer's words are 0xFFRRGGBB: exactly RGB32, so Qt reads them in place.
    const QImage image(dib->GetBits(), dib->GetWidth(), dib->GetHeight(),
                       static_cast<qsizetype>(dib->GetStride()), QImage::Format_RGB32);
    if (image.size() == size()) {
        for (const QRect& r : e->region())
            painter.drawImage(r.topLeft(), image, r);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRegion(e->region());
    painter.drawImage(rect(), image);
}

void ShowWidget::PostMmTimer() {
    MarkHandedOver();
    QCoreApplication::postEvent(this, new QEvent(MmTimerEventType()));
}

void ShowWidget::PostRepaint() {
    MarkHandedOver();
    QCoreApplication::postEvent(this, new QEvent(RepaintEventType()));
}

void ShowWidget::PostClose() {
    MarkHandedOver();
    QCoreApplication::postEvent(this, new QEvent(CloseEventType()));
}

void ShowWidget::PostMovieFrame() {
    MarkHandedOver();
    QCoreApplication::postEvent(this, new QEvent(MovieFrameEventType()));
}

void ShowWidget::LeaveInputToDesktop(uint64_t desktopWindow) {
    desktopWindow_ = desktopWindow;
    setMouseTracking(false);
    setFocusPolicy(Qt::NoFocus);
}

void ShowWidget::CaptureMouse() {
    if (hidden_ || !isVisible() || mouseTaken_ || desktopWindow_ != 0)
        return;
    grabMouse();
    mouseTaken_ = true;
}

void ShowWidget::ReleaseMouse() {
    if (!mouseTaken_)
        return;
    releaseMouse();
    mouseTaken_ = false;
}

Point ShowWidget::CursorPos() {
    const QPoint p = QCursor::pos();
    return Point{p.x(), p.y()};
}

namespace {

// Copies `image` (of RGB32's or ARGB32's layout, at most as large as `out` from
// `top` down) into `out`'s rows from `top`, every pixel opaque.
void CopyRows(const QImage& image, CDisplayDib& out, int top) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        uint32_t* dst = out.GetLine(top + y);
        for (int x = 0; x < image.width(); ++x)
            dst[x] = src[x] | 0xFF000000u;
    }
}

QImage AsRgb32(QImage image) {
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

}  // namespace

bool ShowWidget::SnapshotScreen(CDisplayDib& out) {
    if (out.IsEmpty())
        return false;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QSize target(out.GetWidth(), out.GetHeight());
    if (desktopWindow_ == 0 && screen->devicePixelRatio() == 1.0 &&
        screen->geometry().size() == target) {
        // The whole screen at the buffer's size: read a band of rows at a time, so
        // no copy of the whole screen is made on the way (each would cost as much
        // as the buffer itself), and put straight into the buffer.
        const int rows = std::max(1, kSnapshotBandBytes / (target.width() * 4));
        for (int top = 0; top < target.height(); top += rows) {
            const int height = std::min(rows, target.height() - top);
            const QImage band =
                AsRgb32(screen->grabWindow(0, 0, top, target.width(), height).toImage());
            if (band.size() != QSize(target.width(), height))
                return false;
            CopyRows(band, out, top);
        }
        return true;
    }
    // Inside the desktop's window the show starts from what that window shows.
    const QPixmap grabbed = screen->grabWindow(static_cast<WId>(desktopWindow_));
    if (grabbed.isNull())
        return false;
    QImage image = grabbed.toImage();
    if (image.isNull())
        return false;
    if (image.size() != target) {
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    image = AsRgb32(std::move(image));
    if (image.size() != target)
        return false;
    CopyRows(image, out, 0);
    return true;
}

void ShowWidget::PostQuit(int code) {
    // Posted, so the loop ends after the handler that asked for it has returned,
    // and a quit asked for before the loop runs still ends it.
    QMetaObject::invokeMethod(
        qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

void ShowWidget::DestroyWindow() {
    if (destroyed_)
        return;
    destroyed_ = true;
    HideAndRelease();
    // The full-screen window ends the program's loop as it goes.
    PostQuit(0);
}

void ShowWidget::TakeKeyboard(int tries) {
    if (hidden_ || !isVisible())
        return;
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    // Only an X server lets a window take the keyboard; elsewhere the focus is all.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QWindow* handle = windowHandle();
    keyboardTaken_ = handle && handle->setKeyboardGrabEnabled(true);
    // The server refuses while the window is not on the screen yet: try again soon.
    if (!keyboardTaken_ && tries > 1)
        QTimer::singleShot(kKeyboardRetryMs, this, [this, tries] { TakeKeyboard(tries - 1); });
}

void ShowWidget::HideAndRelease() {
    if (QWindow* handle = windowHandle()) {
        if (keyboardTaken_)
            handle->setKeyboardGrabEnabled(false);
        handle->setMouseGrabEnabled(false);
    }
    keyboardTaken_ = false;
    if (mouseTaken_) {
        releaseMouse();
        mouseTaken_ = false;
    }
    // From here on the window's own going (its deactivation among them) is no input.
    hidden_ = true;
    hide();
    // The close goes on to wait for the show's workers: the server is told now, not
    // when the loop next runs, so the desktop is back whatever they take.
    FlushQtX11Requests();
    // The show is over and so is the program: if it has a watchdog, it now sees
    // that no worker keeps it alive for long.
    ExitWatchdog::Arm();
}

TextDrawer* ShowWidget::Drawer() {
    return drawer_.get();
}

bool ShowWidget::event(QEvent* e) {
    // The show's messages come from its threads.
    MarkTakenOver();
    const QEvent::Type type = e->type();
    // The show's own messages mean nothing before it was created.
    if (type == MmTimerEventType()) {
        if (created_)
            show_->OnMMTimer();
        return true;
    }
    if (type == RepaintEventType()) {
        if (created_)
            show_->OnRepaint();
        return true;
    }
    if (type == CloseEventType()) {
        if (created_)
            show_->OnClose();
        return true;
    }
    if (type == MovieFrameEventType()) {
        if (created_)
            show_->OnMovieFrame();
        return true;
    }
    if (saver_ && !hidden_ && desktopWindow_ == 0) {
        if (type == QEvent::WindowActivate)
            saver_->OnActivate(true);
        if (type == QEvent::WindowDeactivate)
            saver_->OnActivate(false);
    }
    return QWidget::event(e);
}

void ShowWidget::closeEvent(QCloseEvent* e) {
    // The close the desktop asks for (its close command, Alt+F4 through a window
    // manager) is refused by the full-screen window: only input the exit condition
    // allows ends it. A preview in a window of its own closes like its host would.
    e->ignore();
    if (!saver_ && created_ && !hidden_)
        show_->OnClose();
}

void ShowWidget::keyPressEvent(QKeyEvent* e) {
    if (!saver_ || hidden_ || desktopWindow_ != 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    // What the system treats as a system key: anything with Alt held, Alt itself, F10.
    const int key = e->key();
    if ((e->modifiers() & Qt::AltModifier) || key == Qt::Key_Alt || key == Qt::Key_F10) {
        saver_->OnSysKeyDown();
    } else {
        saver_->OnKeyDown(VirtualKeyFromQt(key));
    }
}

void ShowWidget::mousePressEvent(QMouseEvent* e) {
    if (!saver_ || hidden_ || desktopWindow_ != 0) {
        QWidget::mousePressEvent(e);
        return;
    }
    e->accept();
    const Qt::MouseButton b = e->button();
    if (b == Qt::LeftButton || b == Qt::MiddleButton || b == Qt::RightButton)
        saver_->OnMouseButton();
}

void ShowWidget::mouseMoveEvent(QMouseEvent* e) {
    if (!saver_ || hidden_ || desktopWindow_ != 0) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    e->accept();
    const QPoint p = e->globalPosition().toPoint();
    saver_->OnMouseMove(Point{p.x(), p.y()});
    UpdateCursor();
}

void ShowWidget::OnApplicationStateChanged(Qt::ApplicationState state) {
    const bool active = state == Qt::ApplicationActive;
    const bool counts = saver_ && !hidden_ && desktopWindow_ == 0;
    // Only a real loss counts: the application was active before.
    if (counts && !active && appWasActive_)
        saver_->OnActivateApp(false);
    if (counts && active && !appWasActive_)
        saver_->OnActivateApp(true);
    appWasActive_ = active;
}

void ShowWidget::UpdateCursor() {
    if (!saver_)
        return;
    const Qt::CursorShape shape = saver_->CursorShown() ? Qt::ArrowCursor : Qt::BlankCursor;
    if (cursor().shape() != shape)
        setCursor(shape);
}

}  // namespace glowmere
