/*
 * Implements the fixed English locale from four constant name tables. Pick turns a one-based day
 * or month number into its name, or an empty string outside the table. The three formatters build
 * the short date, the long date and the 12-hour time from a std::tm. DayNumber converts tm_wday's
 * Sunday-zero count to the tables' Monday-one count, and the long date's day name goes through it.
 */
#include "runtime/text/english_date_locale.h"

#include <array>

namespace glowmere {

namespace {

constexpr std::array<const char*, 7> kDays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                              "Friday", "Saturday", "Sunday"};
constexpr std::array<const char*, 7> kAbbrevDays = {"Mon", "Tue", "Wed", "Thu",
                                                    "Fri", "Sat", "Sun"};
constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
constexpr std::array<const char*, 12> kAbbrevMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The range check comes before indexing, so month 0 or 13 gives an empty string instead of reading
// outside the array; month 1 reads names[0], January.
template <size_t N>
std::string Pick(const std::array<const char*, N>& names, int oneBased) {
    if (oneBased < 1 || oneBased > static_cast<int>(N))
        return {};
    return names[static_cast<size_t>(oneBased - 1)];
}

// tm_wday counts 0 = Sunday; the names count 1 = Monday.
int DayNumber(const std::tm& t) {
    // Sunday (tm_wday 0) becomes 7 and so reads kDays[6], "Sunday"; Wednesday (3) stays 3 and
    // reads kDays[2].
    return t.tm_wday == 0 ? 7 : t.tm_wday;
}

// Pads a one-digit value with a leading zero, so 7 gives "07"; values of two or more digits pass
// unchanged.
std::string TwoDigits(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

}  // namespace

std::string EnglishDateLocale::DayName(int day) const {
    return Pick(kDays, day);
}
std::string EnglishDateLocale::AbbrevDayName(int day) const {
    return Pick(kAbbrevDays, day);
}
std::string EnglishDateLocale::MonthName(int month) const {
    return Pick(kMonths, month);
}
std::string EnglishDateLocale::AbbrevMonthName(int month) const {
    return Pick(kAbbrevMonths, month);
}

std::string EnglishDateLocale::FormatShortDate(const std::tm& t) const {
    // std::tm keeps the month zero-based and the year counted from 1900, hence the +1 and +1900;
    // day and month are not padded, so January 4, 2004 gives 1/4/2004.
    return std::to_string(t.tm_mon + 1) + "/" + std::to_string(t.tm_mday) + "/" +
           std::to_string(t.tm_year + 1900);
}

std::string EnglishDateLocale::FormatLongDate(const std::tm& t) const {
    return DayName(DayNumber(t)) + ", " + MonthName(t.tm_mon + 1) + " " +
           std::to_string(t.tm_mday) + ", " + std::to_string(t.tm_year + 1900);
}

std::string EnglishDateLocale::FormatTime(const std::tm& t) const {
    // Hours 0 and 12 both show as 12. For example, tm_hour 15 gives 3 with the afternoon
    // designator, and tm_hour 0 gives 12 with the morning one.
    const int h12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    return std::to_string(h12) + ":" + TwoDigits(t.tm_min) + ":" + TwoDigits(t.tm_sec) + " " +
           (t.tm_hour < 12 ? MorningDesignator() : AfternoonDesignator());
}

}  // namespace glowmere
