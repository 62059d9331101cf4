// ShowWidget: the Qt window a show runs in. It owns the show's logic (a CDrawWnd,
// or the full-screen CSaverWnd), forwards the window's events to it and gives it
// the window services it asks for through ShowHost. It holds no show logic itself.
#pragma once

#include <QEvent>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/show/saver_wnd.h"
#include "runtime/show/show_host.h"

namespace glowmere {

class QtTextDrawer;

// The virtual key code the show's input handlers expect for a Qt key (27 for Esc,
// 'A'..'Z', '0'..'9', F1 = 0x70 ...); 0 for keys without one.
int VirtualKeyFromQt(int qtKey);

class ShowWidget : public QWidget, public ShowHost {
    Q_OBJECT

  public:
    // Takes the show. A CSaverWnd makes this the full-screen window: input ends the
    // show as its exit condition allows, and the window's own close is refused.
    explicit ShowWidget(std::unique_ptr<CDrawWnd> show, QWidget* parent = nullptr);
    ~ShowWidget() override;

    CDrawWnd* Show() const { return show_.get(); }
    // The full-screen show, or null for a preview.
    CSaverWnd* Saver() const { return saver_; }

    // The show's creation for a window of the given size. 0, or -1 when there is
    // nothing to show.
    int CreateShow(int width, int height);
    // The show was created and has not been through its close yet.
    bool ShowRunning() const;

    // Activates the window and takes the keyboard, so every key reaches the show even
    // where no window manager hands out the focus; tries again every little while
    // until the window is on the screen.
    static constexpr int kKeyboardRetryMs = 50;
    void TakeKeyboard(int tries = 40);
    // The full-screen show inside the window the desktop's screen saver made for it
    // (`desktopWindow`): the desktop holds the input and ends the show itself, so
    // input and activation reach the show no more, and the show starts from what
    // that window shows.
    void LeaveInputToDesktop(uint64_t desktopWindow);

    // ShowHost.
    void Invalidate(const Rect& r) override;
    void InvalidateAll() override;
    void Present(const CDisplayDib& screen) override;
    void PostMmTimer() override;
    void PostRepaint() override;
    Point CursorPos() override;
    bool SnapshotScreen(CDisplayDib& out) override;
    void PostQuit(int code) override;
    void DestroyWindow() override;
    void PostClose() override;
    void HideAndRelease() override;
    TextDrawer* Drawer() override;
    void PostMovieFrame() override;
    void CaptureMouse() override;
    void ReleaseMouse() override;

    // The event types the timer thread, the movie's player and the show post to the
    // window.
    static QEvent::Type MmTimerEventType();
    static QEvent::Type RepaintEventType();
    static QEvent::Type CloseEventType();
    static QEvent::Type MovieFrameEventType();

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

  private:
    // The window's area that shows a rectangle of a buffer of `buffer` size (they
    // differ when the show is laid out for a screen larger than its window, or when
    // the host has been resized since the show began).
    QRect ToWidget(const QRect& bufferRect, const QSize& buffer) const;
    void UpdateCursor();
    void OnApplicationStateChanged(Qt::ApplicationState state);

    std::unique_ptr<CDrawWnd> show_;
    CSaverWnd* saver_ = nullptr;
    // What is waiting to be copied to the screen, in buffer coordinates; clipped to
    // the buffer when it is copied.
    QRegion pending_;
    // The frame Present last copied from; the show's screen buffer otherwise.
    const CDisplayDib* presented_ = nullptr;
    std::unique_ptr<QtTextDrawer> drawer_;
    bool created_ = false;
    bool keyboardTaken_ = false;
    bool mouseTaken_ = false;
    bool appWasActive_ = false;
    bool destroyed_ = false;
    // Taken off the screen by the close: input and activation no longer count.
    bool hidden_ = false;
    // The desktop's screen saver window the show draws in, or 0.
    uint64_t desktopWindow_ = 0;
};

}  // namespace glowmere
