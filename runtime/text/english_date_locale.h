// EnglishDateLocale: a fixed United States English locale. It answers when no
// platform locale is installed, and gives tests a locale that never changes.
#pragma once

#include "runtime/text/date_locale.h"

namespace glowmere {

class EnglishDateLocale : public DateLocale {
  public:
    std::string MorningDesignator() const override { return "AM"; }
    std::string AfternoonDesignator() const override { return "PM"; }
    std::string DayName(int day) const override;
    std::string AbbrevDayName(int day) const override;
    std::string MonthName(int month) const override;
    std::string AbbrevMonthName(int month) const override;
    // M/d/yyyy, e.g. 1/4/2004.
    std::string FormatShortDate(const std::tm& t) const override;
    // dddd, MMMM d, yyyy, e.g. Sunday, January 4, 2004.
    std::string FormatLongDate(const std::tm& t) const override;
    // h:mm:ss tt, e.g. 3:07:09 PM.
    std::string FormatTime(const std::tm& t) const override;
};

}  // namespace glowmere
