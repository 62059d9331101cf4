// Date and time tokens in message texts: "##" followed by a date name and "$$"
// followed by a time name are replaced by the current date and time in the user's
// locale, every time a text is measured or drawn.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace glowmere {

// The text with its tokens replaced; the text itself is not changed. With
// `fixedTime` the hour, minute and second tokens (and the designator) read
// 10:58:30, so a measured size does not depend on the moment; the date, and the
// "SHORTDATE", "DATE" and "TIME" tokens, stay live. The time is the show clock's
// (NowSeconds) in local time.
std::string ExpandDateTimeTokens(std::string_view text, bool fixedTime);
// The same for a given local time. Only the calendar date and the time of day of
// `now` are read (its weekday is worked out from the date).
std::string ExpandDateTimeTokens(std::string_view text, bool fixedTime, const std::tm& now);

// Takes the locale's designators and the day and month names for the weekday and
// month of `t` into the program-wide name buffers. Expansion calls it whenever the
// buffers hold another date's names, so names never go stale across midnight.
void LoadLocaleDateNames(const std::tm& t);

}  // namespace glowmere
