#include "editor/ui/widgets/text_preview.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "runtime/graphics/draw_context.h"
#include "runtime/text/text_effect_factory.h"
#include "runtime/text/txt_effect.h"

namespace glowmere {
namespace {

// The show's dark screen, where no picture lies behind the text.
constexpr COLORREF kBackground = RGB(24, 24, 32);
constexpr int kMarqueeKind = 4;
// The show's text clock period; the effect at rest needs it only to start.
constexpr int kTickMs = 120;

// A position given in screen pixels, at the same place within `area` pixels.
int32_t ScaleToArea(int32_t value, int area, int screen) {
    if (screen <= 0)
        return value;
    return static_cast<int32_t>(static_cast<long long>(value) * area / screen);
}

}  // namespace

TextPreview::TextPreview(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 80);
}

TextPreview::~TextPreview() = default;

void TextPreview::Play(const TextParams& params, const std::string& text, const std::string& face) {
    hasMessage_ = true;
    params_ = params;
    text_ = text;
    face_ = face;
    Restart();
}

void TextPreview::Clear() {
    hasMessage_ = false;
    effect_.reset();
    DrawFrame();
    update();
}

void TextPreview::Restart() {
    effect_.reset();
    if (!hasMessage_ || !isVisible() || frame_.IsEmpty()) {
        DrawFrame();
        update();
        return;
    }
    // At rest every kind stands where the static kind puts it: the font, colour and
    // placement are the message's own, the movement is left to the show.
    TextParams params = params_;
    const int kind = params.Kind;
    params.Kind = 0;
    effect_ = CreateTextEffectOfKind(0);
    if (!effect_) {
        DrawFrame();
        update();
        return;
    }
    // The message keeps its own font size, so that it stays readable; positions
    // given in screen pixels land at the same place within the small area.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int w = frame_.GetWidth();
    const int h = frame_.GetHeight();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(w, h);
    const bool sideways = (params.Flags & 0x3) != 0;
    if (kind == kMarqueeKind && sideways)
        params.X = ScaleToArea(params.X, h, screenSize.height());
    else
        params.X = ScaleToArea(params.X, w, screenSize.width());
    params.Y = ScaleToArea(params.Y, h, screenSize.height());
    effect_->SetDrawer(&drawer_);
    effect_->SetParams(params, text_, face_);
    DrawContext dc(frame_);
    effect_->Start(dc, 0, 0, w, h, kTickMs);
    DrawFrame();
    update();
}

void TextPreview::DrawFrame() {
    if (frame_.IsEmpty())
        return;
    DrawContext dc(frame_);
    dc.FillRect(Rect::FromXYWH(0, 0, frame_.GetWidth(), frame_.GetHeight()), kBackground);
    if (effect_)
        effect_->Draw(dc);
}

void TextPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (frame_.IsEmpty()) {
        painter.fillRect(
            rect(), QColor(GetRValue(kBackground), GetGValue(kBackground), GetBValue(kBackground)));
        return;
    }
    const QImage image(frame_.GetBits(), frame_.GetWidth(), frame_.GetHeight(),
                       static_cast<qsizetype>(frame_.GetStride()), QImage::Format_RGB32);
    painter.drawImage(0, 0, image);
}

void TextPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    frame_.Create(std::max(1, width()), std::max(1, height()));
    Restart();
}

void TextPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Restart();
}

void TextPreview::hideEvent(QHideEvent* event) {
    effect_.reset();
    QWidget::hideEvent(event);
}

}  // namespace glowmere
