// CTipTextCtrl: the painted area of the tip of the day: a grey band with the
// program's icon, the heading "Did you know..." and the tip in up to ten lines.
#pragma once

#include <QIcon>
#include <QWidget>
#include <string>

#include "editor/document/tip_of_the_day.h"

namespace glowmere {

class CTipTextCtrl : public QWidget {
    Q_OBJECT
  public:
    explicit CTipTextCtrl(QWidget* parent = nullptr);

    // Wraps the text into lines and repaints.
    void SetTipText(const std::string& text);
    const WrappedTip& Lines() const { return lines_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QIcon icon_;
    WrappedTip lines_;
};

}  // namespace glowmere
