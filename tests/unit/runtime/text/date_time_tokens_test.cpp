// Date and time tokens: the token tables, the 12-hour clock, fixed measuring time,
// the locale behind the names, and names that follow the date being expanded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "runtime/base/show_clock.h"
#include "runtime/text/date_locale.h"
#include "runtime/text/date_time_tokens.h"
#include "runtime/text/english_date_locale.h"

namespace glowmere {
namespace {

std::tm MakeTm(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_wday = -1;  // the expansion works the weekday out itself
    return t;
}

TEST(DateTimeTokens, EnglishLocaleTable) {
    struct Case {
        const char* text;
        std::tm when;
        bool fixed;
        const char* expected;
    };
    const std::tm jan5 = MakeTm(2004, 1, 5, 15, 7, 9);
    const Case cases[] = {
        {"##DDDD, ##MMMM ##D, ##YYYY", MakeTm(2004, 1, 4), false, "Sunday, January 4, 2004"},
        {"##DDDD, ##MMMM ##D, ##YYYY", MakeTm(2004, 12, 25), false, "Saturday, December 25, 2004"},
        {"##DD.##MM.##YY", jan5, false, "05.01.04"},
        {"##D/##M", jan5, false, "5/1"},
        {"##DDD ##MMM", jan5, false, "Mon Jan"},
        {"$$HH:$$MM:$$SS", jan5, true, "10:58:30"},
        {"$$HH:$$MM:$$SS", jan5, false, "15:07:09"},
        {"$$H:$$M:$$S", MakeTm(2004, 1, 5, 5, 7, 9), false, "5:7:9"},
        // The 12-hour clock: noon and midnight read 12, the afternoon starts at noon.
        {"$$H:$$MM $$TT", MakeTm(2004, 1, 5, 12, 30), false, "12:30 PM"},
        {"$$H:$$MM $$TT", MakeTm(2004, 1, 5, 13, 5), false, "1:05 PM"},
        {"$$H:$$MM $$TT", MakeTm(2004, 1, 5, 0, 10), false, "12:10 AM"},
        {"$$H:$$MM $$TT", MakeTm(2004, 1, 5, 11, 59), false, "11:59 AM"},
        {"$$H:$$MM $$TT", jan5, true, "10:58 AM"},
        {"$$HH", MakeTm(2004, 1, 5, 15), false, "15"},
        {"$$HH $$TT", MakeTm(2004, 1, 5, 15), false, "03 PM"},
        {"$$HH$$TT", MakeTm(2004, 1, 5, 15), false, "03PM"},
        // "MM" is the month after "##" and the minute after "$$".
        {"##MM/$$MM", jan5, false, "01/07"},
        {"%##DD %s", jan5, false, "%05 %s"},
        {"100% at $$HH", jan5, false, "100% at 15"},
        {"##XYZ $$QQ", jan5, false, "##XYZ $$QQ"},
        {"end##", jan5, false, "end##"},
        {"end$$", jan5, false, "end$$"},
        {"###DD", jan5, false, "#05"},
        {"$$$$", jan5, false, "$$$$"},
        {"##dd ##yyyy $$hh", jan5, false, "##dd ##yyyy $$hh"},
        {"##DAY", jan5, false, "5AY"},
        {"##SHORTDATE", jan5, true, "1/5/2004"},
        {"##DATE", jan5, true, "Monday, January 5, 2004"},
        // "TIME" always reads the live clock.
        {"$$TIME", jan5, true, "3:07:09 PM"},
        {"##YYYY", MakeTm(987, 6, 1), false, "0987"},
        {"", jan5, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandDateTimeTokens(c.text, c.fixed, c.when), c.expected)
            << "text \"" << c.text << "\" fixed " << c.fixed;
    }
}

TEST(DateTimeTokens, NamesFollowTheDateBeingExpanded) {
    // A show running past midnight gets the new day's name, not the one it began with.
    EXPECT_EQ(ExpandDateTimeTokens("##DDDD ##MMMM", false, MakeTm(2004, 1, 31, 23, 59)),
              "Saturday January");
    EXPECT_EQ(ExpandDateTimeTokens("##DDDD ##MMMM", false, MakeTm(2004, 2, 1, 0, 1)),
              "Sunday February");
}

// A locale that answers with marked names and remembers which items were asked for.
class MarkedLocale : public EnglishDateLocale {
  public:
    std::string MorningDesignator() const override { return "vorm."; }
    std::string AfternoonDesignator() const override { return "nachm."; }
    std::string DayName(int day) const override {
        lastDay = day;
        return "day" + std::to_string(day);
    }
    std::string MonthName(int month) const override { return "month" + std::to_string(month); }
    std::string FormatShortDate(const std::tm& t) const override {
        return std::to_string(t.tm_mday) + "." + std::to_string(t.tm_mon + 1) + ".";
    }
    mutable int lastDay = 0;
};

TEST(DateTimeTokens, NamesAndFormatsComeFromTheInstalledLocale) {
    MarkedLocale locale;
    SetDateLocale(&locale);
    // Sunday is the locale's day 7, Monday its day 1.
    EXPECT_EQ(ExpandDateTimeTokens("##DDDD", false, MakeTm(2004, 1, 4)), "day7");
    EXPECT_EQ(locale.lastDay, 7);
    EXPECT_EQ(ExpandDateTimeTokens("##DDDD ##MMMM", false, MakeTm(2004, 1, 5)), "day1 month1");
    EXPECT_EQ(ExpandDateTimeTokens("$$TT/$$TT", false, MakeTm(2004, 1, 5, 18)), "nachm./nachm.");
    EXPECT_EQ(ExpandDateTimeTokens("##SHORTDATE", false, MakeTm(2004, 3, 9)), "9.3.");
    SetDateLocale(nullptr);
    EXPECT_EQ(ExpandDateTimeTokens("##DDDD", false, MakeTm(2004, 1, 5)), "Monday");
}

TEST(DateTimeTokens, LiveExpansionReadsTheShowClockInLocalTime) {
    const char* oldTz = std::getenv("TZ");
    const std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    ManualClock clock(0, 1073315229);  // 2004-01-05 15:07:09 UTC
    SetShowClock(&clock);
    EXPECT_EQ(ExpandDateTimeTokens("##DD.##MM.##YYYY $$HH:$$MM:$$SS", false),
              "05.01.2004 15:07:09");
    EXPECT_EQ(ExpandDateTimeTokens("##DD.##MM.##YYYY $$HH:$$MM:$$SS", true), "05.01.2004 10:58:30");
    clock.SetSeconds(1073260740);  // 2004-01-04 23:59:00
    EXPECT_EQ(ExpandDateTimeTokens("##DDDD $$H $$TT", false), "Sunday 11 PM");
    SetShowClock(nullptr);
    if (oldTz) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
}  // namespace glowmere
