/*
 * Draws the application's icon and the six page pictures with `QPainter` and caches them in
 * function-local statics on first use. Menu commands get their pictures by name from the desktop
 * icon theme, with the current Qt style's standard icon as the fallback. `CommandIcon` forwards
 * the page commands to `PageIcon` by their offset from `PageFirst`. `ApplicationIconPng` draws a
 * fresh 48-pixel picture on each call and encodes it to PNG in memory.
 */
#include "editor/ui/widgets/editor_icons.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <array>

#include "editor/document/editor_commands.h"

namespace glowmere {
namespace {

// A moon glowing over still water, in the caption bar's teal.
QPixmap DrawApplicationIcon(int size) {
    QPixmap pixmap(size, size);
    // The transparent fill lets the desktop show through outside the rounded square.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A 4% margin on each side: at 48 px the square spans 1.92 to 46.08.
    const QRectF box(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QLinearGradient sky(box.topLeft(), box.bottomLeft());
    sky.setColorAt(0.0, QColor(12, 40, 72));
    sky.setColorAt(0.62, QColor(16, 128, 128));
    sky.setColorAt(1.0, QColor(8, 70, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(box, size * 0.18, size * 0.18);
    const QPointF moon(size * 0.5, size * 0.42);
    // The glow's radius is 0.36·size, fading to zero alpha at its rim (17.28 px at 48 px); the
    // solid moon at 0.16·size is drawn over its centre.
    QRadialGradient glow(moon, size * 0.36);
    glow.setColorAt(0.0, QColor(255, 244, 190, 230));
    glow.setColorAt(0.45, QColor(255, 230, 150, 90));
    glow.setColorAt(1.0, QColor(255, 230, 150, 0));
    p.setBrush(glow);
    p.drawEllipse(moon, size * 0.36, size * 0.36);
    p.setBrush(QColor(255, 248, 214));
    p.drawEllipse(moon, size * 0.16, size * 0.16);
    // The pen is size/24 wide but never under one pixel: 1 at 16 px, 2 at 48 px.
    p.setPen(QPen(QColor(255, 240, 190, 200), std::max(1.0, size / 24.0)));
    // Three ripples, each lower and shorter than the one before: at 32 px the first runs from x
    // 9.6 to 22.4 at y 22.4, and the third is 6.4 wide at y 26.88.
    for (int i = 0; i < 3; ++i) {
        const double y = size * (0.70 + 0.07 * i);
        const double half = size * (0.20 - 0.05 * i);
        p.drawLine(QPointF(size * 0.5 - half, y), QPointF(size * 0.5 + half, y));
    }
    return pixmap;
}

// The pages' own pictures, drawn on a 32-unit grid: a card, a photograph, a note,
// a film strip, lettering and a lightning bolt.
QPixmap DrawPageIcon(int index, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling makes every coordinate and pen width below a 32-unit grid value; at 16 px one unit
    // is half a pixel.
    p.scale(size / 32.0, size / 32.0);
    const QColor teal(16, 128, 128);
    const QColor dark(30, 44, 56);
    const QPen outline(dark, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Indices 0 to 5 are the page order `PageIcon` uses; any other index gives a fully transparent
    // picture.
    switch (index) {
        case 0: {  // general information: a card with lines
            p.setPen(outline);
            p.setBrush(QColor(250, 250, 246));
            p.drawRoundedRect(QRectF(5, 3, 22, 26), 2.5, 2.5);
            p.setBrush(teal);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRectF(9, 7, 7, 7));
            p.setPen(QPen(dark, 1.8, Qt::SolidLine, Qt::RoundCap));
            for (double y : {18.0, 22.0, 26.0 - 0.5})
                p.drawLine(QPointF(9.5, y), QPointF(22.5, y));
            p.drawLine(QPointF(18.5, 9), QPointF(22.5, 9));
            p.drawLine(QPointF(18.5, 12.5), QPointF(22.5, 12.5));
            break;
        }
        case 1: {  // pictures: a photograph with hills and a sun
            p.setPen(outline);
            p.setBrush(QColor(170, 214, 236));
            p.drawRoundedRect(QRectF(3, 6, 26, 20), 2, 2);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 204, 64));
            p.drawEllipse(QRectF(20, 9, 6, 6));
            QPainterPath hills;
            // The hills stop 0.8 units inside the frame, half its 1.6 outline, so the fill meets
            // the outline's inner edge.
            hills.moveTo(3.8, 25.2);
            hills.lineTo(11, 15);
            hills.lineTo(16, 21);
            hills.lineTo(20, 17);
            hills.lineTo(28.2, 25.2);
            hills.closeSubpath();
            p.setBrush(QColor(46, 150, 90));
            p.drawPath(hills);
            break;
        }
        case 2: {  // sound and music: a pair of notes
            p.setPen(Qt::NoPen);
            p.setBrush(teal);
            p.drawEllipse(QRectF(5, 21, 8, 6));
            p.drawEllipse(QRectF(19, 18, 8, 6));
            p.setPen(QPen(teal, 2.2, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(12, 24), QPointF(12, 7));
            p.drawLine(QPointF(26, 21), QPointF(26, 4));
            p.setPen(QPen(teal, 4, Qt::SolidLine, Qt::FlatCap));
            // A 4-unit beam joins the tops of the two stems.
            p.drawLine(QPointF(12, 8), QPointF(26, 5));
            break;
        }
        case 3: {  // movies: a film strip
            p.setPen(outline);
            p.setBrush(dark);
            p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(250, 250, 246));
            // Four holes on each side, 5.5 units apart, at y 6.5, 12, 17.5 and 23.
            for (int i = 0; i < 4; ++i) {
                p.drawRect(QRectF(6, 6.5 + 5.5 * i, 2.5, 3));
                p.drawRect(QRectF(23.5, 6.5 + 5.5 * i, 2.5, 3));
            }
            p.setBrush(QColor(120, 200, 210));
            p.drawRect(QRectF(10.5, 7, 11, 8));
            p.drawRect(QRectF(10.5, 17, 11, 8));
            break;
        }
        case 4: {  // banners and text: a banner with letters
            p.setPen(outline);
            p.setBrush(QColor(250, 250, 246));
            p.drawRoundedRect(QRectF(3, 7, 26, 18), 2, 2);
            p.setPen(teal);
            QFont letters(QStringLiteral("Sans Serif"));
            // The pixel size is in grid units, so the letters scale with the picture.
            letters.setPixelSize(13);
            letters.setBold(true);
            p.setFont(letters);
            p.drawText(QRectF(3, 7, 26, 18), Qt::AlignCenter, QStringLiteral("Aa"));
            break;
        }
        case 5: {  // Flash animations: a lightning bolt
            QPainterPath bolt;
            bolt.moveTo(19, 2);
            bolt.lineTo(7, 18);
            bolt.lineTo(15, 18);
            bolt.lineTo(12, 30);
            bolt.lineTo(25, 13);
            bolt.lineTo(17, 13);
            bolt.closeSubpath();
            p.setPen(QPen(QColor(150, 60, 0), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(QColor(255, 170, 30));
            p.drawPath(bolt);
            break;
        }
        default:
            break;
    }
    return pixmap;
}

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback) {
    // The theme icon by name; the style's standard icon stands in when the theme has none by that
    // name.
    return QIcon::fromTheme(QString::fromLatin1(name),
                            QApplication::style()->standardIcon(fallback));
}

}  // namespace

QIcon ApplicationIcon() {
    // Built once, on the first call; `QIcon` then picks the nearest of the six sizes.
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 24, 32, 48, 64, 128})
            i.addPixmap(DrawApplicationIcon(size));
        return i;
    }();
    return icon;
}

QByteArray ApplicationIconPng() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Only the 48-pixel size is encoded.
    DrawApplicationIcon(48).save(&buffer, "PNG");
    return bytes;
}

QIcon PageIcon(int index) {
    // Six pictures at four sizes each, drawn once on the first call.
    static const std::array<QIcon, 6> icons = [] {
        std::array<QIcon, 6> all;
        for (int i = 0; i < 6; ++i) {
            for (int size : {16, 24, 32, 48})
                all[static_cast<size_t>(i)].addPixmap(DrawPageIcon(i, size));
        }
        return all;
    }();
    // An index outside 0 to 5 gives a null icon.
    return index >= 0 && index < 6 ? icons[static_cast<size_t>(index)] : QIcon();
}

QIcon CommandIcon(int id) {
    using namespace command;
    // A page command maps to the page picture of its offset, so PageFirst + 2 gets the notes; an
    // offset above 5 gets a null icon.
    if (id >= PageFirst && id <= PageLast)
        return PageIcon(id - PageFirst);
    switch (id) {
        case FileNew:
            return ThemeIcon("document-new", QStyle::SP_FileIcon);
        case FileOpen:
            return ThemeIcon("document-open", QStyle::SP_DialogOpenButton);
        case FileSave:
            return ThemeIcon("document-save", QStyle::SP_DialogSaveButton);
        case FileSaveAs:
            return ThemeIcon("document-save-as", QStyle::SP_DialogSaveButton);
        case BuildSaver:
            return ThemeIcon("system-run", QStyle::SP_CommandLink);
        case SetAsDefault:
            return ThemeIcon("preferences-desktop-screensaver", QStyle::SP_DesktopIcon);
        case About:
            return ThemeIcon("help-about", QStyle::SP_MessageBoxInformation);
        case VisitWebsite:
            return ThemeIcon("applications-internet", QStyle::SP_DriveNetIcon);
        case EmailSupport:
            return ThemeIcon("mail-send", QStyle::SP_ArrowForward);
        // Any command not named above has no picture.
        default:
            return {};
    }
}

}  // namespace glowmere
