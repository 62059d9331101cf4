#include "editor/ui/widgets/limited_text_edit.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace glowmere {

LimitedTextEdit::LimitedTextEdit(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent), maxLength_(maxLength) {
    connect(document(), &QTextDocument::contentsChange, this, &LimitedTextEdit::OnContentsChange);
}

void LimitedTextEdit::SetText(const QString& text) {
    settingText_ = true;
    setPlainText(text);
    settingText_ = false;
}

void LimitedTextEdit::OnContentsChange(int position, int charsRemoved, int charsAdded) {
    if (settingText_ || charsAdded <= 0)
        return;
    const int length = static_cast<int>(toPlainText().length());
    const int before = length - charsAdded + charsRemoved;
    // What was there before may be longer than the limit; only growth is refused.
    const int excess = length - std::max(maxLength_, before);
    if (excess <= 0)
        return;
    // The characters just typed or pasted that do not fit go again, the last first.
    // (A change to an empty document counts its closing paragraph mark too, which
    // lies one past the text's end.)
    const int last = document()->characterCount() - 1;
    const int end = std::min(position + charsAdded, last);
    QTextCursor cursor(document());
    cursor.setPosition(std::max(0, end - excess));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

}  // namespace glowmere
