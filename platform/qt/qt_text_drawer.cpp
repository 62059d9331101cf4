#include "platform/qt/qt_text_drawer.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QVector>
#include <algorithm>
#include <cstdlib>

namespace glowmere {

namespace {

// Lines of a text; "\r\n", "\n" and "\r" each end one, and a break at the end
// starts an empty last line.
QStringList SplitLines(std::string_view text) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s.split(QLatin1Char('\n'));
}

// Pixel size at which the font's cell (ascent + descent) is `cellHeight` high.
int PixelSizeForCell(QFont font, int cellHeight) {
    constexpr int kProbe = 256;
    font.setPixelSize(kProbe);
    const QFontMetricsF m(font);
    const double cellPerPixel = (m.ascent() + m.descent()) / kProbe;
    if (cellPerPixel <= 0)
        return cellHeight;
    return std::max(1, static_cast<int>(cellHeight / cellPerPixel + 0.5));
}

}  // namespace

QtTextFont::QtTextFont(const QFont& font, int orientation)
    : font_(font), orientation_(orientation) {
    const QFontMetrics m(font_);
    ascent_ = m.ascent();
    lineHeight_ = m.ascent() + m.descent();
    internalLeading_ = std::max(0, lineHeight_ - font_.pixelSize());
}

std::unique_ptr<TextFont> QtTextDrawer::CreateFont(const FontSpec& desc) {
    QFont font(QString::fromStdString(desc.face));
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setWeight(desc.weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(desc.italic);
    font.setUnderline(desc.underline);
    // Negative heights give the character (em) height, positive ones the cell height.
    const int magnitude =
        std::min(std::abs(desc.height == 0 ? kDefaultCellHeight : desc.height), kMaxPixelHeight);
    if (desc.height < 0) {
        font.setPixelSize(std::max(magnitude, 1));
    } else {
        font.setPixelSize(PixelSizeForCell(font, std::max(magnitude, 1)));
    }
    return std::make_unique<QtTextFont>(font, desc.orientation);
}

TextSize QtTextDrawer::MeasureText(const TextFont& font, std::string_view text) {
    const auto* qtFont = dynamic_cast<const QtTextFont*>(&font);
    if (!qtFont)
        return {};
    const QFontMetrics m(qtFont->GetQFont());
    const QStringList lines = SplitLines(text);
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, m.horizontalAdvance(line));
    return TextSize{width, static_cast<int>(lines.size()) * qtFont->LineHeight()};
}

void QtTextDrawer::DrawText(DrawContext& dc, const TextFont& font, std::string_view text,
                            const Rect& box, COLORREF color) {
    const auto* qtFont = dynamic_cast<const QtTextFont*>(&font);
    CDisplayDib& target = dc.Target();
    if (!qtFont || target.IsEmpty() || box.IsEmpty())
        return;

    QRegion clip(box.left, box.top, box.Width(), box.Height());
    clip &= QRegion(0, 0, target.GetWidth(), target.GetHeight());
    if (const Region* region = dc.Clip()) {
        QVector<QRect> rects;
        rects.reserve(static_cast<qsizetype>(region->RectCount()));
        for (const Rect& r : region->Rects())
            rects.push_back(QRect(r.left, r.top, r.Width(), r.Height()));
        QRegion allowed;
        allowed.setRects(rects.constData(), static_cast<int>(rects.size()));
        clip &= allowed;
    }
    if (clip.isEmpty())
        return;

    // The image paints the bitmap's own pixels: B, G, R and a fourth byte that
    // this format keeps at 255.
    QImage image(target.GetBits(), target.GetWidth(), target.GetHeight(),
                 static_cast<qsizetype>(target.GetStride()), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setClipRegion(clip);
    painter.setFont(qtFont->GetQFont());
    painter.setPen(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));

    const QFontMetrics m(qtFont->GetQFont());
    const QStringList lines = SplitLines(text);
    const double angle = -qtFont->Orientation() / 10.0;  // counter-clockwise on screen
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const int baseline =
            box.top + static_cast<int>(i) * qtFont->LineHeight() + qtFont->Ascent();
        if (qtFont->Orientation() == 0) {
            painter.drawText(QPoint(box.left, baseline), line);
            continue;
        }
        // Each character turns about its own origin; the line itself stays level.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
        qsizetype from = 0;
        for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
            painter.save();
            painter.translate(box.left + m.horizontalAdvance(line.left(from)), baseline);
            painter.rotate(angle);
            painter.drawText(QPoint(0, 0), line.mid(from, to - from));
            painter.restore();
            from = to;
        }
    }
}

}  // namespace glowmere
