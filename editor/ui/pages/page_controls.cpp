#include "editor/ui/pages/page_controls.h"

#include <QLineEdit>
#include <QWidget>
#include <algorithm>

#include "editor/document/dialog_service.h"
#include "editor/ui/pages/page_host.h"

namespace glowmere {

QString EditorText(EditorString id) {
    return QString::fromStdString(LoadEditorString(id));
}

void SetTip(QWidget* control, EditorString id) {
    QString tip = EditorText(id);
    while (tip.endsWith(QLatin1Char('\n')))
        tip.chop(1);
    control->setToolTip(tip);
}

void LimitLineEdit(QLineEdit* edit, int limit) {
    edit->setMaxLength(limit);
    // Once a long loaded text is shortened, the room it left is not given back.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, limit](const QString& text) {
        edit->setMaxLength(std::max(limit, static_cast<int>(text.length())));
    });
}

void SetLimitedLineText(QLineEdit* edit, const QString& text, int limit) {
    // A shorter maximum would cut the text: raise it first.
    edit->setMaxLength(std::max(limit, static_cast<int>(text.length())));
    edit->setText(text);
}

void RefuseFieldValue(PageHost& host, QWidget* control, const std::string& text) {
    MessageBoxRequest box;
    box.text = text;
    box.caption = LoadEditorString(EditorString::ApplicationName);
    box.icon = BoxIcon::Warning;
    host.Dialogs().MessageBox(box);
    control->setFocus();
}

}  // namespace glowmere
