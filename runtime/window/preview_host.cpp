#include "runtime/window/preview_host.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/qt/x11_window_query.h"

namespace glowmere {

PreviewHost::PreviewHost(X11WindowQuery& query, uint64_t hostId) : query_(query), id_(hostId) {}

PreviewHost::~PreviewHost() = default;

bool PreviewHost::HostSize(QSize& size) {
    int w = 0, h = 0;
    if (!query_.ClientSize(id_, w, h))
        return false;
    size = QSize(w, h);
    return true;
}

bool PreviewHost::Embed(QWidget* child, const QSize& size) {
    host_.reset(QWindow::fromWinId(static_cast<WId>(id_)));
    if (!host_)
        return false;
    child->setAttribute(Qt::WA_NativeWindow);
    child->winId();  // makes the native window, so it can be given a parent
    QWindow* window = child->windowHandle();
    if (!window) {
        host_.reset();
        return false;
    }
    window->setParent(host_.get());
    // Qt knows nothing of the foreign host's size (it reports 0x0): the server's
    // answer decides.
    child->setGeometry(0, 0, size.width(), size.height());
    child_ = child;
    size_ = size;
    return true;
}

void PreviewHost::Follow() {
    if (!timer_) {
        timer_ = new QTimer(this);
        connect(timer_, &QTimer::timeout, this, &PreviewHost::Poll);
    }
    timer_->start(kPollMs);
}

void PreviewHost::Poll() {
    QSize now;
    if (!HostSize(now)) {
        timer_->stop();
        emit HostGone();
        return;
    }
    if (now != size_ && child_) {
        size_ = now;
        // Painting scales the show's buffer to whatever size the window has.
        child_->setGeometry(0, 0, now.width(), now.height());
    }
}

}  // namespace glowmere
