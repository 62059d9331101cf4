/*
 * Expands date tokens (a doubled '#' and a name) and time tokens (a doubled '$' and a name) in two
 * passes, dates first, then times over the result. Day and month names come from the installed
 * DateLocale and are cached in one mutex-guarded record, fetched again when the weekday, month or
 * locale change. Each expansion copies that record under the lock and builds its strings outside
 * it. Full dates and times use the locale's formats of the real time; the numeric tokens read a
 * time that fixedTime may pin.
 */
#include "runtime/text/date_time_tokens.h"

#include <array>
#include <mutex>

#include "runtime/base/show_clock.h"
#include "runtime/text/date_locale.h"

namespace glowmere {

namespace {

// The six name buffers, and for which weekday, month and locale they were taken.
struct LocaleDateNames {
    // Until loaded is set nothing is cached; weekday, month and locale are the keys that decide
    // whether the cache still fits.
    bool loaded = false;
    int weekday = -1;
    int month = -1;
    const DateLocale* locale = nullptr;
    std::string morning, afternoon, day, abbrevDay, monthName, abbrevMonth;
};

std::mutex g_namesMutex;
LocaleDateNames g_names;

// 0 = Sunday to 6 = Saturday, from the calendar date alone.
int WeekdayOf(const std::tm& t) {
    // January and February count toward the year before, so a leap day falls at the end of the
    // counted year.
    static constexpr int kMonthOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // Clamped so an out-of-range tm_mon cannot index past the table.
    int month = t.tm_mon < 0 ? 0 : (t.tm_mon > 11 ? 11 : t.tm_mon);
    long long y = static_cast<long long>(t.tm_year) + 1900;
    if (month < 2)
        --y;
    long long w = (y + y / 4 - y / 100 + y / 400 + kMonthOffset[month] + t.tm_mday) % 7;
    // A year before zero can give a negative remainder; adding 7 keeps the result in 0..6.
    if (w < 0)
        w += 7;
    return static_cast<int>(w);
}

void LoadNamesLocked(const std::tm& t) {
    const DateLocale& locale = GetDateLocale();
    LocaleDateNames n;
    n.morning = locale.MorningDesignator();
    n.afternoon = locale.AfternoonDesignator();
    // The locale numbers days from Monday (1) to Sunday (7).
    const int weekday = WeekdayOf(t);
    // Sunday (0) becomes 7; Monday (1) to Saturday (6) keep their numbers.
    const int dayItem = weekday == 0 ? 7 : weekday;
    n.day = locale.DayName(dayItem);
    n.abbrevDay = locale.AbbrevDayName(dayItem);
    const int month = t.tm_mon < 0 ? 0 : (t.tm_mon > 11 ? 11 : t.tm_mon);
    n.monthName = locale.MonthName(month + 1);
    n.abbrevMonth = locale.AbbrevMonthName(month + 1);
    n.loaded = true;
    n.weekday = weekday;
    n.month = month;
    n.locale = &locale;
    // Assigned in one step after every name is fetched, so a locale call that throws leaves the
    // old record whole.
    g_names = std::move(n);
}

// The sign goes outside the padding: Padded(-5, 2) gives "-05", Padded(7, 4) gives "0007".
std::string Padded(long long v, int width) {
    std::string s = std::to_string(v < 0 ? -v : v);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

// One pass over `in`: every doubled `marker` followed by a name that `replace`
// knows is replaced. A doubled marker at the very end stays; one followed by
// anything else gives a single marker, and the scan goes on at the second one.
template <typename Replace>
std::string ExpandPass(std::string_view in, char marker, Replace replace) {
    std::string out;
    out.reserve(in.size() + 16);
    size_t i = 0;
    while (i < in.size()) {
        if (in[i] != marker || i + 1 >= in.size() || in[i + 1] != marker) {
            out += in[i++];
            continue;
        }
        if (i + 2 == in.size()) {
            out.append(2, marker);
            i += 2;
            continue;
        }
        // replace appends the value and returns how many characters of the name it used; 0 means
        // no name matched.
        const size_t used = replace(in.substr(i + 2), out);
        if (used > 0) {
            i += 2 + used;
        } else {
            // Example: "##X" writes one '#', then the second '#' is followed by 'X' and copied, so
            // the text stays "##X"; "###DD" gives '#' and the padded day.
            out += marker;
            i += 1;
        }
    }
    return out;
}

}  // namespace

void LoadLocaleDateNames(const std::tm& t) {
    std::lock_guard<std::mutex> lock(g_namesMutex);
    LoadNamesLocked(t);
}

std::string ExpandDateTimeTokens(std::string_view text, bool fixedTime) {
    const std::time_t now = NowSeconds();
    std::tm local{};
    localtime_r(&now, &local);
    return ExpandDateTimeTokens(text, fixedTime, local);
}

std::string ExpandDateTimeTokens(std::string_view text, bool fixedTime, const std::tm& now) {
    // Decided once for the whole text: any "$$TT" makes every hour token read 1 to 12.
    const bool twelveHour = text.find("$$TT") != std::string_view::npos;
    std::tm live = now;
    // The weekday is worked out from the date, so a tm whose tm_wday was never filled still gives
    // the right day name.
    live.tm_wday = WeekdayOf(now);
    std::tm t = live;
    // Only the token time is pinned; live keeps the real time for the locale's full formats.
    if (fixedTime) {
        t.tm_hour = 10;
        t.tm_min = 58;
        t.tm_sec = 30;
    }
    LocaleDateNames names;
    {
        std::lock_guard<std::mutex> lock(g_namesMutex);
        const int month = t.tm_mon < 0 ? 0 : (t.tm_mon > 11 ? 11 : t.tm_mon);
        if (!g_names.loaded || g_names.weekday != WeekdayOf(t) || g_names.month != month ||
            g_names.locale != &GetDateLocale()) {
            LoadNamesLocked(t);
        }
        // Copied so the lock is held only while the cache is checked.
        names = g_names;
    }
    const DateLocale& locale = GetDateLocale();
    const long long year = static_cast<long long>(t.tm_year) + 1900;

    struct Name {
        std::string_view name;
        int id;
    };
    // The first name that prefixes the rest wins, so longer names come before their prefixes:
    // "##DDDD" must match DDDD, not D, and "##DATE" DATE, not D.
    static constexpr std::array<Name, 12> kDateNames = {{{"SHORTDATE", 0},
                                                         {"DATE", 1},
                                                         {"DDDD", 2},
                                                         {"DDD", 3},
                                                         {"DD", 4},
                                                         {"D", 5},
                                                         {"MMMM", 6},
                                                         {"MMM", 7},
                                                         {"MM", 8},
                                                         {"M", 9},
                                                         {"YYYY", 10},
                                                         {"YY", 11}}};
    const std::string pass1 = ExpandPass(text, '#', [&](std::string_view rest, std::string& out) {
        for (const Name& n : kDateNames) {
            if (!rest.starts_with(n.name))
                continue;
            switch (n.id) {
                case 0:
                    out += locale.FormatShortDate(live);
                    break;
                case 1:
                    out += locale.FormatLongDate(live);
                    break;
                case 2:
                    out += names.day;
                    break;
                case 3:
                    out += names.abbrevDay;
                    break;
                case 4:
                    out += Padded(t.tm_mday, 2);
                    break;
                case 5:
                    out += std::to_string(t.tm_mday);
                    break;
                case 6:
                    out += names.monthName;
                    break;
                case 7:
                    out += names.abbrevMonth;
                    break;
                case 8:
                    out += Padded(t.tm_mon + 1, 2);
                    break;
                case 9:
                    out += std::to_string(t.tm_mon + 1);
                    break;
                case 10:
                    out += Padded(year, 4);
                    break;
                case 11:
                    // Kept in 0..99 for any year: 2024 gives "24", year -5 gives "95".
                    out += Padded(((year % 100) + 100) % 100, 2);
                    break;
            }
            return n.name.size();
        }
        return size_t{0};
    });

    // On the 12-hour clock noon and midnight read 12, and the afternoon starts at noon.
    const int hour = twelveHour ? (t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12) : t.tm_hour;
    static constexpr std::array<Name, 8> kTimeNames = {
        {{"TIME", 0}, {"HH", 1}, {"H", 2}, {"MM", 3}, {"M", 4}, {"SS", 5}, {"S", 6}, {"TT", 7}}};
    // Runs over the date pass's output, so a '$$' token in the text is expanded only here.
    return ExpandPass(pass1, '$', [&](std::string_view rest, std::string& out) {
        for (const Name& n : kTimeNames) {
            if (!rest.starts_with(n.name))
                continue;
            switch (n.id) {
                case 0:
                    out += locale.FormatTime(live);
                    break;
                case 1:
                    out += Padded(hour, 2);
                    break;
                case 2:
                    out += std::to_string(hour);
                    break;
                case 3:
                    out += Padded(t.tm_min, 2);
                    break;
                case 4:
                    out += std::to_string(t.tm_min);
                    break;
                case 5:
                    out += Padded(t.tm_sec, 2);
                    break;
                case 6:
                    out += std::to_string(t.tm_sec);
                    break;
                case 7:
                    // Chosen by the 24-hour value, so 12:00 and after read as the afternoon.
                    out += t.tm_hour < 12 ? names.morning : names.afternoon;
                    break;
            }
            return n.name.size();
        }
        return size_t{0};
    });
}

}  // namespace glowmere
