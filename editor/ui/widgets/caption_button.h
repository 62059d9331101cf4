// CCaptionButton: the coloured line over the page area that names the shown page.
// A tab in the text splits it into a bold left part and a smaller part at the right.
#pragma once

#include <QWidget>

namespace glowmere {

class CCaptionButton : public QWidget {
    Q_OBJECT
  public:
    explicit CCaptionButton(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const { return text_; }

    static constexpr QColor kBackground{16, 128, 128};
    static constexpr QColor kTextColor{255, 255, 255};

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    QFont captionFont_;
};

}  // namespace glowmere
