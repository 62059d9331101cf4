/*
 * Draws a caption strip: kBackground filled with kTextColor text in a bold Arial caption font, or
 * the plain button colour when there is no text. A tab splits the text. The part after the tab is
 * right-aligned in the widget's own font, and the part before it starts at the left edge in the
 * caption font.
 */
#include "editor/ui/widgets/caption_button.h"

#include <QPainter>

#include "platform/qt/qt_text_drawer.h"

namespace glowmere {
namespace {

// Arial, bold, a cell of 19 pixels.
QFont MakeCaptionFont() {
    FontSpec wanted;
    wanted.face = "Arial";
    wanted.height = 19;
    wanted.weight = 700;
    // The static_cast below requires QtTextDrawer's fonts to be QtTextFont objects.
    QtTextDrawer drawer;
    const auto font = drawer.CreateFont(wanted);
    return static_cast<const QtTextFont&>(*font).GetQFont();
}

}  // namespace

CCaptionButton::CCaptionButton(QWidget* parent) : QWidget(parent), captionFont_(MakeCaptionFont()) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize CCaptionButton::sizeHint() const {
    // The height is the caption font's line height plus 6 pixels. The width is only a hint,
    // because the size policy lets the widget stretch sideways.
    return {258, QFontMetrics(captionFont_).height() + 6};
}

void CCaptionButton::SetText(const QString& text) {
    // Setting the same text again skips the repaint.
    if (text == text_)
        return;
    text_ = text;
    update();
}

void CCaptionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect box = rect();
    if (text_.isEmpty()) {
        painter.fillRect(box, palette().color(QPalette::Button));
        return;
    }
    painter.fillRect(box, kBackground);
    painter.setPen(kTextColor);
    painter.setFont(captionFont_);
    const QFontMetrics captionMetrics(captionFont_);
    // y centres the caption line vertically. The right part uses the same top, so its smaller text
    // lines up with the caption's top.
    const int y = (box.height() - captionMetrics.height()) / 2;
    QString left = text_;
    const qsizetype tab = text_.indexOf(QLatin1Char('\t'));
    // Example: "Pictures\t3 of 10" draws "Pictures" from the left and "3 of 10" ending 2 pixels
    // from the right edge.
    if (tab > 0) {
        painter.setFont(font());
        const QString right = text_.mid(tab + 1);
        const QFontMetrics smallMetrics(font());
        const int width = smallMetrics.horizontalAdvance(right);
        painter.drawText(
            QRect(box.right() - 2 - width, box.top() + y, width, smallMetrics.height()),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, right);
        left = text_.left(tab);
        painter.setFont(captionFont_);
    }
    // A tab at the very start is drawn as part of the text, whole.
    painter.drawText(QRect(box.left() + 4, box.top() + y, box.width() - 4, captionMetrics.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs, left);
}

}  // namespace glowmere
