#pragma once
// Local date and time values and the program-wide formats: short date
// "yyyy/mm/dd", date separator "/", long date "yyyy'年'M'月'd'日'", short time
// "H:mm:ss", time separator ":". They are fixed for the whole process.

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
  char16_t timeSeparator = u':';
};

inline constexpr DateTimeFormats kDateTimeFormats{};

// Formats with the classic pattern letters: yyyy yy m mm mmm? d dd h hh n nn s ss
// z zzz, "/" and ":" as the separators above, text in '…' or "…" copied as is.
// "m" right after "h"/"hh" means minutes as well ("hh:mm").
std::u16string FormatDateTime(std::u16string_view pattern, const LocalTime& time);

// Parses a date ("yyyy/m/d") optionally followed by a space and a time
// ("h:n" or "h:n:s") in the program's formats. nullopt when it is not one.
std::optional<LocalTime> ParseDateTime(std::u16string_view text);

// Days since 1899-12-30 plus the fraction of the day, for comparisons and arithmetic.
double ToSerial(const LocalTime& time);
LocalTime FromSerial(double serial);
bool IsValidDate(int year, int month, int day);

}  // namespace zelvar
