#include "editor/ui/widgets/number_spin_box.h"

#include <QLineEdit>
#include <limits>

namespace glowmere {
namespace {

// More digits than an int holds are refused as they are typed.
constexpr int kMaxDigits = 9;

bool AllDigits(const QString& text) {
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

}  // namespace

NumberSpinBox::NumberSpinBox(int minimum, int maximum, QWidget* parent) : QSpinBox(parent) {
    setRange(minimum, maximum);
    setAlignment(Qt::AlignRight);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    connect(lineEdit(), &QLineEdit::textChanged, this, &NumberSpinBox::OnTextEdited);
    // A new value (arrows, keys, the page itself) shows as new text too; the edit's
    // own signal stays quiet then.
    connect(this, &QSpinBox::textChanged, this, &NumberSpinBox::EditChanged);
}

QValidator::State NumberSpinBox::validate(QString& text, int&) const {
    if (text.isEmpty())
        return QValidator::Intermediate;
    if (text.size() > kMaxDigits || !AllDigits(text))
        return QValidator::Invalid;
    const int number = text.toInt();
    // Out of range is let through to the edit; OnTextEdited puts it back.
    return number >= minimum() && number <= maximum() ? QValidator::Acceptable
                                                      : QValidator::Intermediate;
}

int NumberSpinBox::EditNumber() const {
    const QString text = lineEdit()->text();
    if (text.isEmpty() || !AllDigits(text))
        return -1;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? number : std::numeric_limits<int>::max();
}

void NumberSpinBox::OnTextEdited(const QString&) {
    const int number = EditNumber();
    const bool outside = number >= 0 && (number < minimum() || number > maximum());
    if (outside)
        setValue(number < minimum() ? minimum() : maximum());
    emit EditChanged();
    if (outside)
        emit PutBackInRange();
}

}  // namespace glowmere
