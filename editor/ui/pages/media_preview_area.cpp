/*
 * Sizes the frame to its fixed contents plus the frame width on each side, then paints the
 * contents in the window colour before the subclass draws its preview.
 */
#include "editor/ui/pages/media_preview_area.h"

#include <QPainter>

namespace glowmere {

MediaPreviewArea::MediaPreviewArea(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFixedSize(kWidth + 2 * frameWidth(), kHeight + 2 * frameWidth());
}

void MediaPreviewArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.fillRect(area, palette().color(QPalette::Window));
    DrawPreview(painter, area);
    painter.end();
    // The frame is drawn last, so its border lies over anything DrawPreview painted.
    QFrame::paintEvent(event);
}

}  // namespace glowmere
