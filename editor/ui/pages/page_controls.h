// Small pieces the wizard pages share for their controls: tooltips from the string
// table, single-line fields with a character limit that keep a longer loaded text,
// and the message with which a field refuses a value when the page is left.
#pragma once

#include <QString>
#include <string>

#include "editor/document/editor_strings.h"

class QLineEdit;
class QWidget;

namespace glowmere {

class PageHost;

QString EditorText(EditorString id);
// The string as the control's tooltip (a line break at its end dropped).
void SetTip(QWidget* control, EditorString id);

// Limits the field to `limit` characters typed; a longer text put in with
// SetLimitedLineText stays whole and can only get shorter.
void LimitLineEdit(QLineEdit* edit, int limit);
void SetLimitedLineText(QLineEdit* edit, const QString& text, int limit);

// Tells the user why the field's value cannot be taken (a warning box owned by
// the main window) and puts the focus on the field.
void RefuseFieldValue(PageHost& host, QWidget* control, const std::string& text);

}  // namespace glowmere
