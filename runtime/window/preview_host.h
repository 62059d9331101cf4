// PreviewHost: a window of another program (the desktop's screen saver settings,
// XScreenSaver's window, a test's host) that the preview draws into. The show's
// window becomes its child, fills its inside and follows it when it is resized;
// when the host goes away the preview has nowhere left to run.
#pragma once

#include <QObject>
#include <QSize>
#include <cstdint>
#include <memory>

class QTimer;
class QWidget;
class QWindow;

namespace glowmere {

class X11WindowQuery;

class PreviewHost : public QObject {
    Q_OBJECT

  public:
    // How often the host's size is asked for: X tells a foreign window's child
    // nothing about its parent being resized.
    static constexpr int kPollMs = 500;

    PreviewHost(X11WindowQuery& query, uint64_t hostId);
    // The child must have been destroyed or taken back first.
    ~PreviewHost() override;

    // The host's inside size, from the server; false when the id names no window.
    bool HostSize(QSize& size);
    // Makes `child` a child of the host window covering `size`. False when the
    // platform cannot put a window into another program's window.
    bool Embed(QWidget* child, const QSize& size);
    // Starts following the host's size.
    void Follow();

  signals:
    // The host window no longer exists.
    void HostGone();

  private:
    void Poll();

    X11WindowQuery& query_;
    uint64_t id_;
    std::unique_ptr<QWindow> host_;
    QWidget* child_ = nullptr;
    QTimer* timer_ = nullptr;
    QSize size_;
};

}  // namespace glowmere
