#include "base/date_time.h"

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

}  // namespace

bool IsValidDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int max = kDays[month - 1];
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) max = 29;
  return day <= max;
}

std::u16string FormatDateTime(std::u16string_view pattern, const LocalTime& t) {
  std::u16string out;
  bool lastWasHour = false;
  std::size_t i = 0;
  const std::size_t n = pattern.size();
  auto run = [&](char16_t letter) {
    std::size_t k = i;
    while (k < n && Lower(pattern[k]) == letter) ++k;
    return k - i;
  };
  while (i < n) {
    const char16_t c = pattern[i];
    const char16_t lc = Lower(c);
    if (c == u'\'' || c == u'"') {
      std::size_t end = pattern.find(c, i + 1);
      if (end == std::u16string_view::npos) end = n;
      out.append(pattern.substr(i + 1, end - i - 1));
      i = end < n ? end + 1 : n;
      continue;
    }
    if (c == u'/') {
      out.push_back(kDateTimeFormats.dateSeparator);
      ++i;
      continue;
    }
    if (c == u':') {
      out.push_back(kDateTimeFormats.timeSeparator);
      ++i;
      continue;
    }
    std::size_t count = 0;
    switch (lc) {
      case u'y':
        count = run(u'y');
        if (count <= 2) {
          AppendNumber(out, t.year % 100, 2);
        } else {
          AppendNumber(out, t.year, 4);
        }
        lastWasHour = false;
        break;
      case u'm':
        count = run(u'm');
        AppendNumber(out, lastWasHour ? t.minute : t.month, count >= 2 ? 2 : 1);
        lastWasHour = false;
        break;
      case u'd':
        count = run(u'd');
        AppendNumber(out, t.day, count >= 2 ? 2 : 1);
        lastWasHour = false;
        break;
      case u'h':
        count = run(u'h');
        AppendNumber(out, t.hour, count >= 2 ? 2 : 1);
        lastWasHour = true;
        break;
      case u'n':
        count = run(u'n');
        AppendNumber(out, t.minute, count >= 2 ? 2 : 1);
        lastWasHour = false;
        break;
      case u's':
        count = run(u's');
        AppendNumber(out, t.second, count >= 2 ? 2 : 1);
        lastWasHour = false;
        break;
      case u'z':
        count = run(u'z');
        AppendNumber(out, t.millisecond, count >= 3 ? 3 : 1);
        lastWasHour = false;
        break;
      default:
        out.push_back(c);
        count = 1;
        break;
    }
    i += count;
  }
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
