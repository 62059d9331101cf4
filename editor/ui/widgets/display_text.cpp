/*
 * Converts a string-table text to a QString in which every line break is a plain "\n".
 */
#include "editor/ui/widgets/display_text.h"

namespace glowmere {

QString DisplayText(const std::string& text) {
    QString s = QString::fromStdString(text);
    // Pairs go first, so "\r\n" gives one break, not two.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

}  // namespace glowmere
