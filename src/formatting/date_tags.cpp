#include "formatting/date_tags.h"

#include <climits>
#include <optional>

#include "base/error.h"
#include "common/messages.h"

namespace zelvar {

namespace {

constexpr std::u16string_view kDateOpen = u"<$ZLV_HDATE>";
constexpr std::u16string_view kDateClose = u"</ZLV_HDATE>";

// Applied from the smallest unit to the largest, each to the date the one
// before left: a day offset can carry into a short month that the month offset
// then pulls back to its last day.
struct OffsetUnit {
  std::u16string_view open, close;
  long long milliseconds;  // per unit; 0 for the calendar units
  long long months;        // per unit; 0 for the clock units
};
constexpr OffsetUnit kOffsetUnits[] = {
    {u"<$ZLV_INCSEC>", u"</ZLV_INCSEC>", 1'000, 0},       {u"<$ZLV_INCMIN>", u"</ZLV_INCMIN>", 60'000, 0},
    {u"<$ZLV_INCHOUR>", u"</ZLV_INCHOUR>", 3'600'000, 0}, {u"<$ZLV_INCDAY>", u"</ZLV_INCDAY>", 86'400'000, 0},
    {u"<$ZLV_INCMON>", u"</ZLV_INCMON>", 0, 1},           {u"<$ZLV_INCYEAR>", u"</ZLV_INCYEAR>", 0, 12},
};

// A whole number with an optional sign, within the range of an int.
std::optional<long long> ParseOffset(std::u16string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    value = value * 10 + (text[i] - u'0');
    if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return std::nullopt;
  return value;
}

char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (Lower(a[k]) != Lower(b[k])) return false;
  return true;
}

// Removes every occurrence of `what`, ignoring the letter case, scanning left to right.
std::u16string RemoveNoCase(std::u16string_view text, std::u16string_view what) {
  std::u16string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.size() - i >= what.size() && EqualNoCase(text.substr(i, what.size()), what)) {
      i += what.size();
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

std::u16string ExpandDateTag(std::u16string_view inner, const LocalTime& date) {
  LocalTime shifted = date;
  std::u16string format(inner);
  for (const OffsetUnit& unit : kOffsetUnits) {
    const std::size_t open = format.find(unit.open);
    const std::size_t close = format.find(unit.close);
    if (open == std::u16string::npos || close == std::u16string::npos) continue;
    // A closing tag before its opening one encloses nothing, which is no number either.
    const std::size_t start = open + unit.open.size();
    const std::u16string_view written =
        close >= start ? std::u16string_view(format).substr(start, close - start) : std::u16string_view{};
    const std::optional<long long> n = ParseOffset(written);
    if (!n) {
      throw ZelvarError(std::u16string(unit.open) + std::u16string(unit.close) +
                        std::u16string(msg::kDateTagOffsetNotNumber));
    }
    const std::optional<LocalTime> moved =
        unit.months != 0 ? AddMonths(shifted, *n * unit.months) : AddMilliseconds(shifted, *n * unit.milliseconds);
    if (!moved) throw ZelvarError(std::u16string(msg::kDateTagOutOfRange));
    shifted = *moved;
    // The tag goes as it was written ("+1" and "01" too), so none of it is
    // left behind for the date format to turn into stray letters.
    std::u16string tag = std::u16string(unit.open) + std::u16string(written) + std::u16string(unit.close);
    format = RemoveNoCase(format, tag);
  }
  return FormatDateTime(format, shifted);
}

}  // namespace

// One pass from left to right: a tag's result is never searched again, so no
// text (not even one whose format prints tags) can keep the expansion going.
std::u16string FormatTextDate(std::u16string_view text, const LocalTime& date) {
  std::u16string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find(kDateOpen, pos);
    if (open == std::u16string_view::npos) break;
    const std::size_t innerStart = open + kDateOpen.size();
    const std::size_t close = text.find(kDateClose, innerStart);
    if (close == std::u16string_view::npos) break;
    out.append(text.substr(pos, open - pos));
    out += ExpandDateTag(text.substr(innerStart, close - innerStart), date);
    pos = close + kDateClose.size();
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace zelvar
