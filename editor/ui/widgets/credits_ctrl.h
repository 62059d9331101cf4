// CCreditsCtrl: the About dialog's credits, rich text rolling upwards through a
// window on the dialog's own background from its top line on, and coming up again
// from below once it has passed.
// A click on a link opens it.
#pragma once

#include <QBasicTimer>
#include <QTextDocument>
#include <QWidget>
#include <functional>

namespace glowmere {

class CCreditsCtrl : public QWidget {
    Q_OBJECT
  public:
    explicit CCreditsCtrl(QWidget* parent = nullptr);

    void SetText(const QString& html);
    // Told the target of a clicked link.
    std::function<void(const QString&)> OnLink;

    // The text's offset from the window's top: 0 at first, negative as it rolls,
    // positive while it rises into view again.
    int Offset() const { return offset_; }
    // One step of the roll.
    void Step();
    const QTextDocument& Document() const { return document_; }

    QSize sizeHint() const override { return {260, 160}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QString AnchorAt(const QPoint& point) const;

    QTextDocument document_;
    QBasicTimer timer_;
    int offset_ = 0;
};

}  // namespace glowmere
