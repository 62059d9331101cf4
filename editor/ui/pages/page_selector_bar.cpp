/*
 * Paints a vertical column of page items, each a picture centred over a word-wrapped label, and
 * scrolls it one item at a time with two arrow buttons. Painting is also the layout: paintEvent
 * records each item's picture and label rectangles and whether each arrow shows. The mouse
 * handlers read those values back, so hit tests always follow the last paint. A press marks an
 * arrow sunken and a move tracks which arrow is hovered. A release either shifts firstVisible_ by
 * one or selects the item under the point and emits Selected.
 */
#include "editor/ui/pages/page_selector_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

namespace glowmere {
namespace {

// Width of the sunken border; items are clipped to the area inside it.
constexpr int kEdge = 2;

// Inside in the classic sense: right and bottom edges excluded.
bool Inside(const QRect& r, const QPoint& p) {
    // Example: a rect at x 5 with width 20 holds x 5 to 24 and misses 25. An empty QRect, such as
    // an item's rectangles before the first paint, holds no point at all.
    return p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() &&
           p.y() < r.top() + r.height();
}

}  // namespace

CPageSelectorBar::CPageSelectorBar(QWidget* parent) : QWidget(parent) {
    // Without mouse tracking, mouseMoveEvent would come only while a button is held, and the
    // arrows' hover look would not follow the cursor.
    setMouseTracking(true);
    // paintEvent covers every pixel with its buffer, so Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

int CPageSelectorBar::AddItem(const QString& text) {
    // Its rectangles stay empty until the next paint, so a new item cannot be clicked before it is
    // drawn.
    items_.push_back({text, {}, {}});
    return static_cast<int>(items_.size()) - 1;
}

const QList<QPixmap>* CPageSelectorBar::SetImageList(const QList<QPixmap>* list) {
    const QList<QPixmap>* previous = images_;
    images_ = list;
    // The first picture's size stands for every item. A null or empty list gives an empty size, so
    // the items take no picture room. The device-independent size keeps high-DPI pixmaps in
    // logical pixels.
    imageSize_ = list != nullptr && !list->isEmpty()
                     ? list->front().deviceIndependentSize().toSize()
                     : QSize();
    return previous;
}

int CPageSelectorBar::SetSelected(int index) {
    // Any index is stored; one that matches no item leaves every label plain.
    const int previous = selected_;
    selected_ = index;
    if (previous != index)
        update();
    return previous;
}

void CPageSelectorBar::DrawArrow(QPainter& painter, const QRect& square, bool up, bool pressed,
                                 bool hot) {
    QStyleOption option;
    option.initFrom(this);
    option.rect = square;
    option.state = QStyle::State_Enabled;
    // Pressed wins over hovered. A button that is neither pressed nor hovered is drawn raised.
    if (pressed)
        option.state |= QStyle::State_Sunken;
    else if (!hot)
        option.state |= QStyle::State_Raised;
    else
        option.state |= QStyle::State_MouseOver;
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
    style()->drawPrimitive(up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                           &option, &painter, this);
}

void CPageSelectorBar::paintEvent(QPaintEvent*) {
    const QRect client = rect();
    // The arrow squares and line height are measured on the first paint only. Each arrow is a
    // square as wide as a scroll bar, inset 5 pixels from the right corner. Example: a 100x300
    // widget with an extent of 16 puts up at (79,5) and down at (79,279).
    if (layoutPending_) {
        const int size = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        upRect_ = QRect(client.width() - size - 5, 5, size, size);
        downRect_ = QRect(client.width() - size - 5, client.height() - size - 5, size, size);
        // The height of one wrapped sample word; after each label, y advances by this fixed
        // height, not by the label's own measured height.
        lineHeight_ = fontMetrics()
                          .boundingRect(QRect(0, 0, 200, 50), Qt::TextWordWrap | Qt::AlignHCenter,
                                        QStringLiteral("Test"))
                          .height();
    }
    // Drawn off screen first, so the items never flicker.
    QPixmap buffer(size() * devicePixelRatioF());
    buffer.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(&buffer);
    const QColor background = palette().color(QPalette::Dark);
    painter.fillRect(client, background);
    qDrawShadePanel(&painter, client, palette(), true, kEdge);
    const QRect inner = client.adjusted(kEdge, kEdge, -kEdge, -kEdge);
    painter.setClipRect(inner);

    QFont bold = font();
    bold.setBold(true);
    painter.setPen(palette().color(QPalette::Base));
    downShown_ = false;
    // The up arrow shows exactly when items were scrolled off the top; the loop below decides the
    // down arrow.
    upShown_ = firstVisible_ > 0;
    int y = inner.top() + 5;
    const int x = inner.left() + (inner.width() - imageSize_.width()) / 2;
    for (int i = firstVisible_; i < static_cast<int>(items_.size()); ++i) {
        PageSelectorItem& item = items_[static_cast<size_t>(i)];
        // The picture is drawn only when the list has one at this index, yet its rectangle is
        // recorded all the same, so the item stays clickable.
        if (images_ != nullptr && i < images_->size())
            painter.drawPixmap(x, y, (*images_)[i]);
        item.ImageRect = QRect(QPoint(x, y), imageSize_);
        y += imageSize_.height() + 3;
        painter.setFont(i == selected_ ? bold : font());
        QRect label = painter.fontMetrics().boundingRect(
            QRect(0, 0, inner.width(), 10000), Qt::TextWordWrap | Qt::AlignHCenter, item.Text);
        label.moveLeft((inner.width() - label.width()) / 2);
        label.moveTop(y);
        // The label's row is filled with the background before the text is drawn.
        painter.fillRect(QRect(0, y, inner.width(), label.height()), background);
        painter.drawText(label, Qt::TextWordWrap | Qt::AlignHCenter, item.Text);
        item.LabelRect = label;
        // Example: with an inner height of 296, a label at y 290 and a line height of 15, 305
        // exceeds 296, so the down arrow shows.
        if (y + lineHeight_ > inner.height())
            downShown_ = true;
        y += lineHeight_ + 10;
    }
    // The arrows are drawn unclipped, over any items.
    painter.setClipping(false);
    if (upShown_)
        DrawArrow(painter, upRect_, true, upPressed_, upHot_);
    if (downShown_)
        DrawArrow(painter, downRect_, false, downPressed_, downHot_);
    painter.end();
    QPainter(this).drawPixmap(0, 0, buffer);
    layoutPending_ = false;
}

void CPageSelectorBar::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A press only gives an arrow its sunken look; the scrolling happens on release.
    if (upShown_ && !upPressed_ && Inside(upRect_, point)) {
        upPressed_ = true;
        update(upRect_);
    }
    if (downShown_ && !downPressed_ && Inside(downRect_, point)) {
        downPressed_ = true;
        update(downRect_);
    }
}

void CPageSelectorBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // Hover is computed even for hidden arrows; a repaint happens only when it changes.
    const bool upHot = Inside(upRect_, point);
    const bool downHot = Inside(downRect_, point);
    if (upHot != upHot_) {
        upHot_ = upHot;
        update(upRect_);
    }
    if (downHot != downHot_) {
        downHot_ = downHot;
        update(downRect_);
    }
}

void CPageSelectorBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const QPoint point = event->position().toPoint();
    // Releasing clears both pressed states, wherever the point is.
    upPressed_ = false;
    downPressed_ = false;
    const bool inUp = Inside(upRect_, point);
    const bool inDown = Inside(downRect_, point);
    if (upShown_ && inUp && firstVisible_ > 0) {
        --firstVisible_;
        update();
        return;
    }
    // Scrolling down may continue until firstVisible_ equals the item count.
    if (downShown_ && inDown && firstVisible_ < static_cast<int>(items_.size())) {
        ++firstVisible_;
        update();
        return;
    }
    // Otherwise, while the down arrow shows, a release over either square only repaints.
    if (downShown_ && (inUp || inDown)) {
        update();
        return;
    }
    // Points in the 5-pixel top margin select nothing.
    if (point.y() < 5)
        return;
    for (int i = firstVisible_; i < static_cast<int>(items_.size()); ++i) {
        const PageSelectorItem& item = items_[static_cast<size_t>(i)];
        const QRect& image = item.ImageRect;
        // The strip between the picture's bottom and the label's top, as wide as the picture.
        // Example: a picture at y 5 that is 32 high, with its label at 40, gives rows 37 to 39.
        const QRect gap(QPoint(image.left(), image.top() + image.height()),
                        QPoint(image.left() + image.width() - 1, item.LabelRect.top() - 1));
        if (Inside(image, point) || Inside(item.LabelRect, point) || Inside(gap, point)) {
            // Selected is emitted even when the item was already selected.
            selected_ = i;
            update();
            emit Selected(i);
            return;
        }
    }
    // A release that hits no item goes to the base class.
    QWidget::mouseReleaseEvent(event);
}

}  // namespace glowmere
