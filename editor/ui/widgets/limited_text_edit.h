// LimitedTextEdit: a multi-line text field that takes at most a given number of
// characters from the keyboard and the clipboard, as a single-line field's maximum
// length does. A longer text put in by the program stays whole; the user can then
// shorten it but not lengthen it.
#pragma once

#include <QPlainTextEdit>

namespace glowmere {

class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit LimitedTextEdit(int maxLength, QWidget* parent = nullptr);

    int MaxLength() const { return maxLength_; }
    // Replaces the text, however long.
    void SetText(const QString& text);
    QString Text() const { return toPlainText(); }

  private:
    void OnContentsChange(int position, int charsRemoved, int charsAdded);

    int maxLength_;
    bool settingText_ = false;
};

}  // namespace glowmere
