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
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "runtime/text/text_chars.h"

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

// A line's ascent and height in whole pixels, holding its glyphs whole: the font's
// ascent and descent rounded up, and the descent at least as deep as the
// descenders' ink reaches once hinted. Qt's whole-pixel metrics round each down as
// often as up, so a text measured by them lost the last row of its g, j, p, q and y,
// and a text placed against the bottom edge its tails.
struct LineMetrics {
    int ascent = 0;
    int height = 0;
};

LineMetrics MetricsOf(const QFont& font) {
    const QFontMetricsF m(font);
    const qreal inkBelow = m.tightBoundingRect(QStringLiteral("gjpqy")).bottom();
    LineMetrics line;
    line.ascent = static_cast<int>(std::ceil(m.ascent()));
    const int descent = static_cast<int>(std::ceil(std::max(m.descent(), inkBelow)));
    line.height = line.ascent + std::max(descent, 0);
    return line;
}

// The largest pixel size at which the font's line is at most `cellHeight` high.
int PixelSizeForCell(QFont font, int cellHeight) {
    constexpr int kProbe = 256;
    font.setPixelSize(kProbe);
    const QFontMetricsF m(font);
    const double cellPerPixel = (m.ascent() + m.descent()) / kProbe;
    if (cellPerPixel <= 0)
        return cellHeight;
    int pixels = std::max(1, static_cast<int>(cellHeight / cellPerPixel + 0.5));
    // The estimate may be a pixel or two large once the line is rounded up.
    for (int tries = 0; tries < 4 && pixels > 1; ++tries) {
        font.setPixelSize(pixels);
        if (MetricsOf(font).height <= cellHeight)
            break;
        --pixels;
    }
    return pixels;
}

}  // namespace

QtTextFont::QtTextFont(const QFont& font, int orientation)
    : font_(font), orientation_(orientation) {
    const LineMetrics line = MetricsOf(font_);
    ascent_ = line.ascent;
    lineHeight_ = line.height;
    internalLeading_ = std::max(0, lineHeight_ - font_.pixelSize());
}

std::unique_ptr<TextFont> QtTextDrawer::CreateFont(const FontSpec& request) {
    // The footer's settings reach the drawer straight from the file.
    const FontSpec desc = ClampFontSpec(request);
    QFont font(QString::fromStdString(desc.face));
    font.setStyleStrategy(QFont::PreferAntialias);
    // Characters advance by their own widths, with no kerning pairs, as the system's
    // text drawing does: a line's width is then the sum of its characters' advances,
    // so the letter effects can measure a line once and place every character in it.
    font.setKerning(false);
    font.setWeight(desc.weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(desc.italic);
    font.setUnderline(desc.underline);
    // Negative heights give the character (em) height, positive ones the cell height.
    const int magnitude = std::abs(desc.height == 0 ? kDefaultCellHeight : desc.height);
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

std::vector<int> QtTextDrawer::CharacterEnds(const TextFont& font, std::string_view line) {
    const auto* qtFont = dynamic_cast<const QtTextFont*>(&font);
    const std::vector<size_t> starts = CharStarts(line);
    std::vector<int> ends(starts.size(), 0);
    if (!qtFont)
        return ends;
    const QFontMetricsF m(qtFont->GetQFont());
    // The sum is kept in fractions and rounded at each end, which is what measuring
    // the line up to that character gives.
    double x = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t end = i + 1 < starts.size() ? starts[i + 1] : line.size();
        const QString ch =
            QString::fromUtf8(line.data() + starts[i], static_cast<qsizetype>(end - starts[i]));
        x += ch.size() == 1 ? m.horizontalAdvance(ch[0]) : m.horizontalAdvance(ch);
        ends[i] = static_cast<int>(std::min<double>(qRound64(x), std::numeric_limits<int>::max()));
    }
    return ends;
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

    const QStringList lines = SplitLines(text);
    const bool turned = qtFont->Orientation() != 0;
    const double angle = -qtFont->Orientation() / 10.0;  // counter-clockwise on screen
    const int64_t lineHeight = qtFont->LineHeight();
    // Only what can reach the clip is drawn, so a long message costs what shows of
    // it. A turned character stays within its advance plus two line heights of its
    // origin.
    const QRect visible = clip.boundingRect();
    const int64_t reach = turned ? 3 * lineHeight : lineHeight;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int64_t top = box.top + static_cast<int64_t>(i) * lineHeight;
        if (top - reach > visible.bottom())
            break;
        if (top + lineHeight + reach < visible.top())
            continue;
        const QString& line = lines[i];
        const int baseline = static_cast<int>(top) + qtFont->Ascent();
        if (!turned) {
            painter.drawText(QPoint(box.left, baseline), line);
            continue;
        }
        // Each character turns about its own origin; the line itself stays level.
        // The line is measured once and each character advances by its own width.
        const std::vector<int> ends = CharacterEnds(font, line.toUtf8().toStdString());
        auto endOf = [&ends](size_t codePoints) -> int64_t {
            if (codePoints == 0 || ends.empty())
                return 0;
            return ends[std::min(codePoints, ends.size()) - 1];
        };
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
        qsizetype from = 0;
        size_t codePoints = 0;
        for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
            const int64_t x = box.left + endOf(codePoints);
            for (qsizetype k = from; k < to; ++k)
                codePoints += line[k].isLowSurrogate() ? 0 : 1;
            const int64_t reachX = box.left + endOf(codePoints) - x + 2 * lineHeight;
            if (x - reachX <= visible.right() && x + reachX >= visible.left()) {
                painter.save();
                painter.translate(static_cast<qreal>(x), baseline);
                painter.rotate(angle);
                painter.drawText(QPoint(0, 0), line.mid(from, to - from));
                painter.restore();
            }
            from = to;
        }
    }
}

}  // namespace glowmere
