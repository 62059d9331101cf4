// TextPreview: a small screen on the text page that plays one message with the
// show's own text effects, over and over, while it is visible. A random-kind
// message shows another kind each time round, as the show would.
#pragma once

#include <QBasicTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "runtime/graphics/display_dib.h"
#include "runtime/text/text_params.h"

namespace glowmere {

class CTxtEffect;

class TextPreview : public QWidget {
    Q_OBJECT
  public:
    // The show steps its text effect at this period.
    static constexpr int kTickMs = 120;
    // How long the finished effect stays before it plays again.
    static constexpr int kHoldMs = 1500;

    explicit TextPreview(QWidget* parent = nullptr);
    ~TextPreview() override;

    // Plays the message from its start; `text` as stored (backslash-n pairs, tokens).
    void Play(const TextParams& params, const std::string& text, const std::string& face);
    // Shows an empty screen.
    void Clear();
    bool HasMessage() const { return hasMessage_; }
    // True while a run is under way (between its start and its end).
    bool IsRunning() const;
    // The picture as last drawn.
    const CDisplayDib& Frame() const { return frame_; }
    QSize sizeHint() const override { return QSize(320, 120); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    void Restart();
    void Tick();
    void DrawFrame();

    bool hasMessage_ = false;
    TextParams params_;
    std::string text_;
    std::string face_;
    std::unique_ptr<CTxtEffect> effect_;
    CDisplayDib frame_;
    QBasicTimer timer_;
    int holdTicks_ = 0;
};

}  // namespace glowmere
