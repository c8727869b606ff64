#include "base/date_time.h"

#include <algorithm>
#include <cmath>

namespace zelvar {

namespace {

char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

void AppendNumber(std::u16string& out, int value, int minDigits) {
  std::u16string digits;
  if (value < 0) value = 0;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value > 0);
  while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), u'0');
  out += digits;
}

// Days from 1970-01-01 for a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

constexpr long long kDaysTo18991230 = -25569;  // 1899-12-30 relative to 1970-01-01

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

constexpr std::u16string_view kShortDayNames[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
constexpr std::u16string_view kLongDayNames[] = {u"日曜日", u"月曜日", u"火曜日", u"水曜日",
                                                 u"木曜日", u"金曜日", u"土曜日"};
// Japanese months have no other names than their numbers, short or long.
constexpr std::u16string_view kMonthNames[] = {u"1月", u"2月", u"3月", u"4月",  u"5月",  u"6月",
                                               u"7月", u"8月", u"9月", u"10月", u"11月", u"12月"};

struct Era {
  int year, month, day;
  std::u16string_view abbreviation, name;
};
// Newest first; each era runs from its first day up to the next one's.
constexpr Era kEras[] = {
    {2019, 5, 1, u"令", u"令和"},  {1989, 1, 8, u"平", u"平成"}, {1926, 12, 25, u"昭", u"昭和"},
    {1912, 7, 30, u"大", u"大正"}, {1868, 1, 1, u"明", u"明治"},
};

// The era the date falls in; none before the first one the calendar names.
const Era* EraOf(const LocalTime& t) {
  for (const Era& era : kEras) {
    if (t.year != era.year ? t.year > era.year : (t.month != era.month ? t.month > era.month : t.day >= era.day))
      return &era;
  }
  return nullptr;
}

// 0 for Sunday.
int DayOfWeek(const LocalTime& t) {
  const long long days = DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
  return static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
}

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool StartsWithNoCase(std::u16string_view text, std::size_t at, std::u16string_view lowerWord) {
  if (text.size() - at < lowerWord.size()) return false;
  for (std::size_t k = 0; k < lowerWord.size(); ++k)
    if (Lower(text[at + k]) != lowerWord[k]) return false;
  return true;
}

std::size_t SkipQuoted(std::u16string_view pattern, std::size_t quoteAt) {
  const std::size_t end = pattern.find(pattern[quoteAt], quoteAt + 1);
  return end == std::u16string_view::npos ? pattern.size() : end + 1;
}

// The half-day words win over the day names that also start with "a".
enum class AWord { AmPmSlash, APSlash, AmPm, LongDay, ShortDay, None };
constexpr struct {
  std::u16string_view word;
  AWord kind;
} kAWords[] = {{u"am/pm", AWord::AmPmSlash},
               {u"a/p", AWord::APSlash},
               {u"ampm", AWord::AmPm},
               {u"aaaa", AWord::LongDay},
               {u"aaa", AWord::ShortDay}};

AWord AWordAt(std::u16string_view pattern, std::size_t at, std::size_t& length) {
  for (const auto& a : kAWords) {
    if (StartsWithNoCase(pattern, at, a.word)) {
      length = a.word.size();
      return a.kind;
    }
  }
  length = 1;
  return AWord::None;
}

bool HasHalfDay(std::u16string_view pattern) {
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char16_t c = pattern[i];
    if (c == u'\'' || c == u'"') {
      i = SkipQuoted(pattern, i);
      continue;
    }
    if (Lower(c) != u'a') {
      ++i;
      continue;
    }
    std::size_t length = 1;
    const AWord kind = AWordAt(pattern, i, length);
    if (kind == AWord::AmPmSlash || kind == AWord::APSlash || kind == AWord::AmPm) return true;
    i += length;
  }
  return false;
}

// The composites (c, t, ddddd) expand the program's own formats, which hold
// none; inside them a composite letter is copied rather than expanded again.
void FormatInto(std::u16string& out, std::u16string_view pattern, const LocalTime& t, bool composites) {
  const bool twelveHour = HasHalfDay(pattern);
  const bool afternoon = t.hour >= 12;
  char16_t lastLetter = 0;
  std::size_t i = 0;
  const std::size_t n = pattern.size();
  auto runOf = [&](char16_t letter) {
    std::size_t k = i;
    while (k < n && Lower(pattern[k]) == letter) ++k;
    return k - i;
  };
  while (i < n) {
    const char16_t c = pattern[i];
    if (c == u'\'' || c == u'"') {
      // An unclosed quote runs to the end of the pattern.
      const std::size_t end = pattern.find(c, i + 1);
      out.append(pattern.substr(i + 1, (end == std::u16string_view::npos ? n : end) - i - 1));
      i = end == std::u16string_view::npos ? n : end + 1;
      continue;
    }
    if (c == u'/' || c == u':') {
      out.push_back(c == u'/' ? kDateTimeFormats.dateSeparator : kDateTimeFormats.timeSeparator);
      ++i;
      continue;
    }
    if (!IsAsciiLetter(c)) {
      out.push_back(c);
      ++i;
      continue;
    }
    char16_t token = Lower(c);
    if (token == u'm' && lastLetter == u'h') token = u'n';
    lastLetter = token;
    std::size_t count = token == u'a' ? 1 : runOf(Lower(c));
    switch (token) {
      case u'y':
        if (count <= 2) {
          AppendNumber(out, t.year % 100, 2);
        } else {
          AppendNumber(out, t.year, 4);
        }
        break;
      case u'm':
        if (count <= 2) {
          AppendNumber(out, t.month, static_cast<int>(count));
        } else {
          if (t.month >= 1 && t.month <= 12) out += kMonthNames[t.month - 1];
        }
        break;
      case u'n':
        AppendNumber(out, t.minute, count >= 2 ? 2 : 1);
        break;
      case u'd':
        if (count <= 2) {
          AppendNumber(out, t.day, static_cast<int>(count));
        } else if (count <= 4) {
          out += (count == 3 ? kShortDayNames : kLongDayNames)[DayOfWeek(t)];
        } else if (composites) {
          FormatInto(out, count == 5 ? kDateTimeFormats.shortDate : kDateTimeFormats.longDate, t, false);
        } else {
          out.append(pattern.substr(i, count));
        }
        break;
      case u'h': {
        int hour = t.hour;
        if (twelveHour) hour = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
        AppendNumber(out, hour, count >= 2 ? 2 : 1);
        break;
      }
      case u's':
        AppendNumber(out, t.second, count >= 2 ? 2 : 1);
        break;
      case u'z':
        AppendNumber(out, t.millisecond, count >= 3 ? 3 : 1);
        break;
      case u'a':
        switch (AWordAt(pattern, i, count)) {
          case AWord::AmPmSlash:
            out.append(pattern.substr(afternoon ? i + 3 : i, 2));
            break;
          case AWord::APSlash:
            out.push_back(pattern[afternoon ? i + 2 : i]);
            break;
          case AWord::AmPm:
            out += afternoon ? u"午後" : u"午前";
            break;
          case AWord::LongDay:
            out += kLongDayNames[DayOfWeek(t)];
            break;
          case AWord::ShortDay:
            out += kShortDayNames[DayOfWeek(t)];
            break;
          case AWord::None:
            out.push_back(c);
            break;
        }
        break;
      case u'g':
        if (const Era* era = EraOf(t)) out += count == 1 ? era->abbreviation : era->name;
        break;
      case u'e': {
        const Era* era = EraOf(t);
        AppendNumber(out, era ? t.year - era->year + 1 : t.year, count >= 2 ? 2 : 1);
        break;
      }
      case u'c':
        if (!composites) {
          out.append(pattern.substr(i, count));
          break;
        }
        FormatInto(out, kDateTimeFormats.shortDate, t, false);
        if (t.hour != 0 || t.minute != 0 || t.second != 0 || t.millisecond != 0) {
          out.push_back(u' ');
          FormatInto(out, kDateTimeFormats.longTime, t, false);
        }
        break;
      case u't':
        if (composites) {
          FormatInto(out, count == 1 ? kDateTimeFormats.shortTime : kDateTimeFormats.longTime, t, false);
        } else {
          out.append(pattern.substr(i, count));
        }
        break;
      default:
        out.append(pattern.substr(i, count));
        break;
    }
    i += count;
  }
}

constexpr long long kMsPerDay = 86'400'000;

}  // namespace

bool IsValidDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  return day <= DaysInMonth(year, month);
}

std::u16string FormatDateTime(std::u16string_view pattern, const LocalTime& time) {
  std::u16string out;
  FormatInto(out, pattern, time, true);
  return out;
}

std::optional<LocalTime> AddMilliseconds(const LocalTime& time, long long milliseconds) {
  const long long msOfDay = ((time.hour * 60LL + time.minute) * 60 + time.second) * 1000 + time.millisecond;
  const long long total =
      DaysFromCivil(time.year, static_cast<unsigned>(time.month), static_cast<unsigned>(time.day)) * kMsPerDay +
      msOfDay + milliseconds;
  long long days = total / kMsPerDay;
  long long rest = total % kMsPerDay;
  if (rest < 0) {
    rest += kMsPerDay;
    --days;
  }
  LocalTime out;
  // Far outside the years 1 to 9999 the civil conversion would overflow an int.
  if (days < DaysFromCivil(1, 1, 1) || days > DaysFromCivil(9999, 12, 31)) return std::nullopt;
  CivilFromDays(days, out.year, out.month, out.day);
  out.millisecond = static_cast<int>(rest % 1000);
  out.second = static_cast<int>(rest / 1000 % 60);
  out.minute = static_cast<int>(rest / 60'000 % 60);
  out.hour = static_cast<int>(rest / 3'600'000);
  return out;
}

std::optional<LocalTime> AddMonths(const LocalTime& time, long long months) {
  const long long index = time.year * 12LL + (time.month - 1) + months;
  if (index < 12 || index >= 10000 * 12LL) return std::nullopt;
  LocalTime out = time;
  out.year = static_cast<int>(index / 12);
  out.month = static_cast<int>(index % 12) + 1;
  out.day = std::min(time.day, DaysInMonth(out.year, out.month));
  return out;
}

namespace {

struct Scanner {
  std::u16string_view s;
  std::size_t pos = 0;
  bool Number(int& out, int maxDigits) {
    std::size_t start = pos;
    long long v = 0;
    while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9' && static_cast<int>(pos - start) < maxDigits) {
      v = v * 10 + (s[pos] - u'0');
      ++pos;
    }
    if (pos == start) return false;
    out = static_cast<int>(v);
    return true;
  }
  bool Char(char16_t c) {
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  void Spaces() {
    while (pos < s.size() && s[pos] == u' ') ++pos;
  }
  bool AtEnd() const { return pos == s.size(); }
};

}  // namespace

std::optional<LocalTime> ParseDateTime(std::u16string_view text) {
  Scanner sc{text};
  sc.Spaces();
  LocalTime t;
  t.hour = t.minute = t.second = t.millisecond = 0;
  std::size_t yearStart = sc.pos;
  if (!sc.Number(t.year, 4)) return std::nullopt;
  if (sc.pos - yearStart <= 2) t.year += t.year < 50 ? 2000 : 1900;
  if (!sc.Char(kDateTimeFormats.dateSeparator) || !sc.Number(t.month, 2) || !sc.Char(kDateTimeFormats.dateSeparator) ||
      !sc.Number(t.day, 2))
    return std::nullopt;
  if (!IsValidDate(t.year, t.month, t.day)) return std::nullopt;
  sc.Spaces();
  if (!sc.AtEnd()) {
    if (!sc.Number(t.hour, 2) || !sc.Char(kDateTimeFormats.timeSeparator) || !sc.Number(t.minute, 2))
      return std::nullopt;
    if (sc.Char(kDateTimeFormats.timeSeparator)) {
      if (!sc.Number(t.second, 2)) return std::nullopt;
      if (sc.Char(u'.') && !sc.Number(t.millisecond, 3)) return std::nullopt;
    }
    sc.Spaces();
    if (!sc.AtEnd() || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  }
  return t;
}

double ToSerial(const LocalTime& t) {
  const long long days =
      DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) - kDaysTo18991230;
  const double ms = ((t.hour * 60.0 + t.minute) * 60.0 + t.second) * 1000.0 + t.millisecond;
  return static_cast<double>(days) + ms / 86400000.0;
}

LocalTime FromSerial(double serial) {
  double whole = std::floor(serial);
  long long msOfDay = std::llround((serial - whole) * 86400000.0);
  auto days = static_cast<long long>(whole);
  if (msOfDay >= 86400000) {
    msOfDay -= 86400000;
    ++days;
  }
  LocalTime t;
  CivilFromDays(days + kDaysTo18991230, t.year, t.month, t.day);
  t.millisecond = static_cast<int>(msOfDay % 1000);
  long long secs = msOfDay / 1000;
  t.second = static_cast<int>(secs % 60);
  t.minute = static_cast<int>((secs / 60) % 60);
  t.hour = static_cast<int>(secs / 3600);
  return t;
}

}  // namespace zelvar
