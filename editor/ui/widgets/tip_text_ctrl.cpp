/*
 * Paints the tip-of-the-day panel: a white ground, a grey band down the left with the application
 * icon, a grey separator under the heading, and the wrapped tip below it. SetTipText stores the
 * result of WrapTipText in lines_ and asks for a repaint, and paintEvent then draws those lines.
 * Fonts are rebuilt through QtTextDrawer on each call, and sizeHint is derived from the wrap limit
 * and the line count.
 */
#include "editor/ui/widgets/tip_text_ctrl.h"

#include <QPainter>

#include "editor/ui/widgets/editor_icons.h"
#include "platform/qt/qt_text_drawer.h"

namespace glowmere {
namespace {

constexpr QColor kBackground(255, 255, 255);
constexpr QColor kBand(0x84, 0x82, 0x84);
constexpr int kBandWidth = 50;
constexpr int kHeaderHeight = 30;
constexpr int kSeparatorHeight = 3;
constexpr int kTextLeft = 55;
constexpr int kLineHeight = 16;
// Line i's top is 38 + 16*i, so the third line (i = 2) starts at y 70, five pixels below where the
// separator ends at 30 + 3 = 33.
constexpr int kFirstLineTop = 38;

// Fonts by their classic cell heights, resolved the way message texts are.
QFont CellFont(int height, int weight) {
    FontSpec wanted;
    wanted.face = "Arial";
    wanted.height = height;
    wanted.weight = weight;
    QtTextDrawer drawer;
    const auto font = drawer.CreateFont(wanted);
    // The static_cast holds only while QtTextDrawer's fonts are QtTextFont objects; the QFont is
    // returned by value, so it outlives the drawer.
    return static_cast<const QtTextFont&>(*font).GetQFont();
}

}  // namespace

CTipTextCtrl::CTipTextCtrl(QWidget* parent) : QWidget(parent), icon_(ApplicationIcon()) {
    // paintEvent fills the whole rect first, so Qt can skip erasing the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize CTipTextCtrl::sizeHint() const {
    const QFontMetrics metrics(CellFont(kLineHeight, 400));
    const int textWidth = metrics.horizontalAdvance(QString(kTipWrapLimit, QLatin1Char('n')));
    // The width is that of kTipWrapLimit 'n' glyphs plus 10 pixels of margin; the height covers
    // every line plus 8.
    return {kTextLeft + textWidth + 10, kFirstLineTop + kLineHeight * kTipLineCount + 8};
}

void CTipTextCtrl::SetTipText(const std::string& text) {
    lines_ = WrapTipText(text);
    update();
}

void CTipTextCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.fillRect(0, 0, kBandWidth, height(), kBand);
    icon_.paint(&painter, QRect(9, 6, 32, 32));
    painter.fillRect(kBandWidth, kHeaderHeight, width() - kBandWidth, kSeparatorHeight, kBand);

    painter.setPen(Qt::black);
    painter.setFont(CellFont(22, 700));
    painter.drawText(QRect(kTextLeft, 5, width() - kTextLeft, 26), Qt::AlignLeft | Qt::AlignTop,
                     tr("Did you know..."));
    painter.setFont(CellFont(kLineHeight, 400));
    const QRect client = rect().adjusted(0, 0, -5, 0);
    painter.setClipRect(client);
    // Empty lines are skipped but keep their slot, because each top comes from i.
    for (int i = 0; i < lines_.LineCount; ++i) {
        if (lines_.Lines[i].empty())
            continue;
        const QRect line(kTextLeft, kFirstLineTop + kLineHeight * i, client.width() - kTextLeft,
                         kLineHeight);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromStdString(lines_.Lines[i]));
    }
}

}  // namespace glowmere
