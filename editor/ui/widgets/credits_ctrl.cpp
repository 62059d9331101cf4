/*
 * Rolls an HTML document upward inside the widget. A timer runs only while the widget is shown,
 * and each tick moves the text up one pixel. Once the text has left the top, it comes back in from
 * the bottom. Painting and link hit tests shift by the same offset, so clicks and the hand cursor
 * follow the moving text.
 */
#include "editor/ui/widgets/credits_ctrl.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

namespace glowmere {
namespace {

// One pixel every 30 ms, about 33 pixels a second.
constexpr int kStepMs = 30;

}  // namespace

CCreditsCtrl::CCreditsCtrl(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void CCreditsCtrl::SetText(const QString& html) {
    // The font is read here only; a later font change takes effect at the next SetText.
    document_.setDefaultFont(font());
    document_.setHtml(html);
    document_.setTextWidth(width());
    // The text's first lines are blank: they lead the roll in while the title
    // already shows below them.
    offset_ = 0;
    update();
}

void CCreditsCtrl::Step() {
    --offset_;
    // Example: with the text 400 pixels high and the widget 160, the offset runs from 0 to -401,
    // then jumps to 160 so the top re-enters at the bottom edge.
    if (offset_ < -static_cast<int>(document_.size().height()))
        offset_ = height();
    update();
}

void CCreditsCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.translate(0, offset_);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // Text is drawn in the button-text colour to match the Button background role set in the
    // constructor.
    context.palette.setColor(QPalette::Text, palette().color(QPalette::ButtonText));
    document_.documentLayout()->draw(&painter, context);
}

void CCreditsCtrl::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timer_.timerId())
        Step();
    else
        QWidget::timerEvent(event);
}

QString CCreditsCtrl::AnchorAt(const QPoint& point) const {
    // Subtracting the offset gives document coordinates. With an offset of -50, a click at y 10
    // lands at y 60 in the document.
    return document_.documentLayout()->anchorAt(QPointF(point.x(), point.y() - offset_));
}

void CCreditsCtrl::mousePressEvent(QMouseEvent* event) {
    const QString anchor = AnchorAt(event->position().toPoint());
    // With OnLink unset, a link click does nothing beyond the base handling.
    if (!anchor.isEmpty() && OnLink)
        OnLink(anchor);
    QWidget::mousePressEvent(event);
}

void CCreditsCtrl::mouseMoveEvent(QMouseEvent* event) {
    setCursor(AnchorAt(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor
                                                              : Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void CCreditsCtrl::showEvent(QShowEvent* event) {
    // Each show restarts the timer but keeps the offset, so the roll resumes where it stopped.
    timer_.start(kStepMs, this);
    QWidget::showEvent(event);
}

void CCreditsCtrl::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

void CCreditsCtrl::resizeEvent(QResizeEvent* event) {
    // The text re-wraps at the new width, which can change the height the roll wraps at.
    document_.setTextWidth(width());
    QWidget::resizeEvent(event);
}

}  // namespace glowmere
