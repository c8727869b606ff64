#pragma once
// Local date and time values and the program-wide formats: short date
// "yyyy/mm/dd", date separator "/", long date "yyyy'年'M'月'd'日'", short and
// long time "H:mm:ss", time separator ":". They are fixed for the whole process,
// and so are the Japanese names of days, months, eras and the half-days.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvar {

struct LocalTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

struct DateTimeFormats {
  std::u16string_view shortDate = u"yyyy/mm/dd";
  char16_t dateSeparator = u'/';
  std::u16string_view longDate = u"yyyy'年'M'月'd'日'";
  std::u16string_view shortTime = u"H:mm:ss";
  std::u16string_view longTime = u"H:mm:ss";
  char16_t timeSeparator = u':';
};

inline constexpr DateTimeFormats kDateTimeFormats{};

// Formats with the classic pattern letters (case-insensitive unless noted):
//   yy yyyy               year, two / four digits
//   m mm / mmm mmmm       month number / short, long name ("1月")
//   d dd / ddd dddd       day number / short, long day name ("水", "水曜日")
//   ddddd dddddd          the short / long date format above
//   aaa aaaa              short / long day name
//   h hh n nn s ss z zzz  hour, minute, second, millisecond; an "m" run right
//                         after an hour (other letters in between end that) is minutes
//   ampm                  午前 / 午後
//   am/pm a/p             am or pm, a or p, in the letter case written
//   g / gg…               Japanese era, abbreviated ("令") / full ("令和")
//   e / ee…               year within the era, without / with leading zero
//   c                     short date, then a space and the long time unless midnight
//   t / tt                short / long time format
//   "/" ":"               the separators above; '…' or "…" copied without the quotes
// The hour is on the 12-hour clock when the pattern holds ampm, am/pm or a/p.
// Every other character is copied.
std::u16string FormatDateTime(std::u16string_view pattern, const LocalTime& time);

// The time shifted by a number of milliseconds, or by calendar months keeping
// the day of the month (the month's last day when the target month is shorter).
// nullopt when the result falls outside the years 1 to 9999.
std::optional<LocalTime> AddMilliseconds(const LocalTime& time, long long milliseconds);
std::optional<LocalTime> AddMonths(const LocalTime& time, long long months);

// Parses a date ("yyyy/m/d") optionally followed by a space and a time
// ("h:n" or "h:n:s") in the program's formats. nullopt when it is not one.
std::optional<LocalTime> ParseDateTime(std::u16string_view text);

// Days since 1899-12-30 plus the fraction of the day, for comparisons and arithmetic.
double ToSerial(const LocalTime& time);
LocalTime FromSerial(double serial);
bool IsValidDate(int year, int month, int day);

}  // namespace zelvar
