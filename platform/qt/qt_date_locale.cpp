/*
 * Answers DateLocale's questions from one QLocale, turning each std::tm into a QDate or QTime and
 * each QString result into UTF-8. Dates use the locale's short or long format; times use its long
 * format with the time-zone fields removed.
 */
#include "platform/qt/qt_date_locale.h"

#include <QDate>
#include <QTime>
#include <algorithm>

namespace glowmere {

namespace {

QDate ToDate(const std::tm& t) {
    // std::tm counts years from 1900 and months from 0, so tm_mon 0 becomes Qt's month 1; tm_mday
    // is already counted from 1.
    return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

QTime ToTime(const std::tm& t) {
    // A leap second reads as the last second of its minute.
    return QTime(std::clamp(t.tm_hour, 0, 23), std::clamp(t.tm_min, 0, 59),
                 std::clamp(t.tm_sec, 0, 59));
}

// A time format without its time-zone fields ("t" outside quotes), since the
// system's time formatting shows none.
QString WithoutTimeZone(const QString& format) {
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        // Each quote flips the quoted state and is kept, so in "h:mm:ss 'at' t" the t of 'at'
        // stays while the last t goes, and simplified() then trims the space left behind.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.simplified();
}

}  // namespace

std::string QtDateLocale::MorningDesignator() const {
    return locale_.amText().toStdString();
}
std::string QtDateLocale::AfternoonDesignator() const {
    return locale_.pmText().toStdString();
}

std::string QtDateLocale::DayName(int day) const {
    // day goes to QLocale unchanged, so it follows Qt's numbering, 1 for Monday through 7 for
    // Sunday.
    return locale_.dayName(day, QLocale::LongFormat).toStdString();
}
std::string QtDateLocale::AbbrevDayName(int day) const {
    return locale_.dayName(day, QLocale::ShortFormat).toStdString();
}
std::string QtDateLocale::MonthName(int month) const {
    return locale_.monthName(month, QLocale::LongFormat).toStdString();
}
std::string QtDateLocale::AbbrevMonthName(int month) const {
    return locale_.monthName(month, QLocale::ShortFormat).toStdString();
}

std::string QtDateLocale::FormatShortDate(const std::tm& t) const {
    return locale_.toString(ToDate(t), QLocale::ShortFormat).toStdString();
}
std::string QtDateLocale::FormatLongDate(const std::tm& t) const {
    return locale_.toString(ToDate(t), QLocale::LongFormat).toStdString();
}
std::string QtDateLocale::FormatTime(const std::tm& t) const {
    return locale_.toString(ToTime(t), WithoutTimeZone(locale_.timeFormat(QLocale::LongFormat)))
        .toStdString();
}

}  // namespace glowmere
