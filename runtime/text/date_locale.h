// DateLocale: the user's locale as the date and time tokens need it: day and month
// names, the two time-of-day designators, and the date and time formats. The show
// code asks through this interface only; the platform layer installs the real one.
#pragma once

#include <ctime>
#include <string>

namespace glowmere {

class DateLocale {
  public:
    virtual ~DateLocale() = default;

    // The morning (before noon) and afternoon designators, "AM" and "PM" in English.
    virtual std::string MorningDesignator() const = 0;
    virtual std::string AfternoonDesignator() const = 0;
    // Days are numbered 1 = Monday to 7 = Sunday.
    virtual std::string DayName(int day) const = 0;
    virtual std::string AbbrevDayName(int day) const = 0;
    // Months are numbered 1 = January to 12 = December.
    virtual std::string MonthName(int month) const = 0;
    virtual std::string AbbrevMonthName(int month) const = 0;
    // The date of `t` in the locale's short and long date formats, and its time in
    // the locale's time format.
    virtual std::string FormatShortDate(const std::tm& t) const = 0;
    virtual std::string FormatLongDate(const std::tm& t) const = 0;
    virtual std::string FormatTime(const std::tm& t) const = 0;
};

// The locale the tokens read. Until one is installed, a fixed English locale.
const DateLocale& GetDateLocale();
// Install a locale (nullptr restores the English one). Call it at start-up, before
// any text is expanded; the caller keeps the object alive.
void SetDateLocale(const DateLocale* locale);

}  // namespace glowmere
