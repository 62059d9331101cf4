// NumberSpinBox: a digits-only number with arrows, as the pages' delays and times
// are entered. Any number of digits may be typed; one outside the range is put back
// into it at once, and the box says so, for the page to answer with its beep.
#pragma once

#include <QSpinBox>

namespace glowmere {

class NumberSpinBox : public QSpinBox {
    Q_OBJECT
  public:
    NumberSpinBox(int minimum, int maximum, QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& pos) const override;
    // The number the edit shows now; -1 while it holds no digits.
    int EditNumber() const;

  signals:
    // The edit's text changed, typed or set with a value.
    void EditChanged();
    // A number outside the range was typed and has been replaced by the nearest end.
    void PutBackInRange();

  private:
    void OnTextEdited(const QString& text);
};

}  // namespace glowmere
