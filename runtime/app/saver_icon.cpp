/*
 * Paints the saver's icon in code at several sizes and gathers them into one QIcon, so each size
 * is drawn on its own rather than scaled from a single bitmap.
 */
#include "runtime/app/saver_icon.h"

#include <QPainter>
#include <QPixmap>

namespace glowmere {
namespace {

QPixmap DrawSaverIcon(int size) {
    QPixmap pixmap(size, size);
    // A transparent fill keeps the corners outside the rounded frame see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All drawing uses a 32-unit grid, and scaling by size/32 maps it onto the pixmap, for example
    // 0.5 for 16 px and 2.0 for 64 px.
    p.scale(size / 32.0, size / 32.0);
    // The screen's frame and its stand.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(48, 56, 64));
    p.drawRoundedRect(QRectF(1.5, 3, 29, 21), 2.5, 2.5);
    p.drawRect(QRectF(13, 24, 6, 3));
    p.drawRoundedRect(QRectF(8, 27, 16, 2.5), 1.2, 1.2);
    // The night sky with a glowing moon and a few stars.
    QLinearGradient sky(QPointF(0, 5), QPointF(0, 22));
    sky.setColorAt(0.0, QColor(12, 40, 72));
    sky.setColorAt(1.0, QColor(16, 128, 128));
    p.setBrush(sky);
    p.drawRect(QRectF(3.5, 5, 25, 17));
    QRadialGradient glow(QPointF(20, 11), 7);
    glow.setColorAt(0.0, QColor(255, 236, 170, 160));
    // Alpha falls from 160 to 0 across the 7-unit radius, so the halo fades into the sky.
    glow.setColorAt(1.0, QColor(255, 236, 170, 0));
    p.setBrush(glow);
    p.drawEllipse(QPointF(20, 11), 7, 7);
    p.setBrush(QColor(255, 248, 214));
    p.drawEllipse(QPointF(20, 11), 3.2, 3.2);
    p.setBrush(QColor(255, 255, 255, 210));
    for (const QPointF star : {QPointF(8, 8), QPointF(11, 14), QPointF(7, 18), QPointF(25, 18)}) {
        p.drawEllipse(star, 0.7, 0.7);
    }
    return pixmap;
}

}  // namespace

QIcon SaverIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        icon.addPixmap(DrawSaverIcon(size));
    }
    return icon;
}

}  // namespace glowmere
