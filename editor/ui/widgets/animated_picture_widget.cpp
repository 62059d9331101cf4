/*
 * Hosts an animated picture control in a widget. SetPicture gives the control the widget's whole
 * rectangle and a callback through which the animation thread asks for repaints. paintEvent has
 * the control draw into a canvas of the widget's size, then copies that canvas to the screen as a
 * 32-bit RGB image. The widget owns the control.
 */
#include "editor/ui/widgets/animated_picture_widget.h"

#include <QImage>
#include <QPainter>

#include "platform/qt/thread_handoff.h"
#include "runtime/pictures/animated_picture.h"

namespace glowmere {

AnimatedPictureWidget::AnimatedPictureWidget(QWidget* parent) : QWidget(parent) {
    // paintEvent fills every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

AnimatedPictureWidget::~AnimatedPictureWidget() {
    // The animation thread must be gone before the window it repaints.
    picture_.reset();
}

void AnimatedPictureWidget::SetPicture(std::unique_ptr<CAnimatedPicture> picture) {
    // The old control is destroyed before the new one is stored, so the two never run at once.
    picture_.reset();
    picture_ = std::move(picture);
    if (!picture_)
        return;
    const Rect whole{0, 0, width(), height()};
    picture_->SetPaintRect(&whole);
    // Called on the animation thread: the repaint is queued for this window's thread.
    picture_->SetInvalidateCallback(
        [this](const Rect&) { QueueOnThreadOf(this, [this] { update(); }); });
    update();
}

void AnimatedPictureWidget::Unload() {
    SetPicture(nullptr);
}

void AnimatedPictureWidget::resizeEvent(QResizeEvent* event) {
    if (picture_) {
        const Rect whole{0, 0, width(), height()};
        picture_->SetPaintRect(&whole);
    }
    QWidget::resizeEvent(event);
}

void AnimatedPictureWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!picture_ || width() <= 0 || height() <= 0) {
        painter.fillRect(rect(), palette().color(QPalette::Window));
        return;
    }
    // The canvas is remade only when the widget's size has changed.
    if (canvas_.GetWidth() != width() || canvas_.GetHeight() != height())
        canvas_.Create(width(), height());
    DrawContext dc(canvas_);
    picture_->OnPaint(dc);
    // This QImage wraps the canvas bits without copying them, so it is drawn before the canvas can
    // change.
    const QImage image(canvas_.GetBits(), canvas_.GetWidth(), canvas_.GetHeight(),
                       static_cast<qsizetype>(canvas_.GetStride()), QImage::Format_RGB32);
    painter.drawImage(0, 0, image);
}

}  // namespace glowmere
