// QtDateLocale: the user's locale for the date and time tokens, from QLocale.
#pragma once

#include <QLocale>

#include "runtime/text/date_locale.h"

namespace glowmere {

class QtDateLocale : public DateLocale {
  public:
    explicit QtDateLocale(const QLocale& locale = QLocale::system()) : locale_(locale) {}

    std::string MorningDesignator() const override;
    std::string AfternoonDesignator() const override;
    std::string DayName(int day) const override;
    std::string AbbrevDayName(int day) const override;
    std::string MonthName(int month) const override;
    std::string AbbrevMonthName(int month) const override;
    std::string FormatShortDate(const std::tm& t) const override;
    std::string FormatLongDate(const std::tm& t) const override;
    // The locale's long time format (with seconds) without its time zone.
    std::string FormatTime(const std::tm& t) const override;

  private:
    QLocale locale_;
};

}  // namespace glowmere
