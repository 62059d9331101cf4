// TextPreview: a small screen on the text page that shows one message at rest, in
// its font, colour and placement, drawn by the show's own text effect code. The
// page never animates a message: whatever its kind, the preview draws it as it
// stands once its effect is over, and draws again only when the message changes.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "runtime/graphics/display_dib.h"
#include "platform/qt/qt_text_drawer.h"
#include "runtime/text/text_params.h"

namespace glowmere {

class CTxtEffect;

class TextPreview : public QWidget {
    Q_OBJECT
  public:
    explicit TextPreview(QWidget* parent = nullptr);
    ~TextPreview() override;

    // Shows the message; `text` as stored (backslash-n pairs, tokens).
    void Play(const TextParams& params, const std::string& text, const std::string& face);
    // Shows an empty screen.
    void Clear();
    bool HasMessage() const { return hasMessage_; }
    // The picture as last drawn.
    const CDisplayDib& Frame() const { return frame_; }
    QSize sizeHint() const override { return QSize(320, 120); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void Restart();
    void DrawFrame();

    bool hasMessage_ = false;
    TextParams params_;
    std::string text_;
    std::string face_;
    std::unique_ptr<CTxtEffect> effect_;
    QtTextDrawer drawer_;
    CDisplayDib frame_;
};

}  // namespace glowmere
