#include "settings/row_format.h"

#include "base/text.h"
#include "settings/setting_table.h"

namespace zelvar {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads decimal digits at `pos`; nullopt when the number exceeds the cap (the
// digits are still consumed so the caller can reject the format).
std::optional<std::size_t> ReadField(std::u16string_view format, std::size_t& pos) {
  std::size_t value = 0;
  bool tooLarge = false;
  while (pos < format.size() && IsDigit(format[pos])) {
    if (!tooLarge) {
      value = value * 10 + static_cast<std::size_t>(format[pos] - u'0');
      if (value > kMaxFormatFieldWidth) tooLarge = true;
    }
    ++pos;
  }
  if (tooLarge) return std::nullopt;
  return value;
}

std::u16string DecimalText(long long number, std::size_t minDigits) {
  // Work on the magnitude as unsigned so the most negative value is safe.
  unsigned long long magnitude =
      number < 0 ? 0ULL - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), u'0');
  if (number < 0) digits.insert(digits.begin(), u'-');
  return digits;
}

std::u16string_view TakePrefix(std::u16string_view text, std::size_t units) {
  if (units >= text.size()) return text;
  if (units > 0 && IsHighSurrogate(text[units - 1]) && IsLowSurrogate(text[units])) --units;
  return text.substr(0, units);
}

}  // namespace

std::optional<std::u16string> FormatText(std::u16string_view format, std::span<const FormatArg> args) {
  std::u16string out;
  std::size_t nextArg = 0;
  std::size_t pos = 0;
  while (pos < format.size()) {
    const char16_t c = format[pos++];
    if (c != u'%') {
      out.push_back(c);
      continue;
    }
    if (pos >= format.size()) return std::nullopt;  // a lone "%" at the end
    if (format[pos] == u'%') {
      out.push_back(u'%');
      ++pos;
      continue;
    }
    bool leftAlign = false;
    if (format[pos] == u'-') {
      leftAlign = true;
      ++pos;
    }
    const std::optional<std::size_t> width = ReadField(format, pos);
    if (!width) return std::nullopt;
    std::optional<std::size_t> precision;
    if (pos < format.size() && format[pos] == u'.') {
      ++pos;
      precision = ReadField(format, pos);
      if (!precision) return std::nullopt;
    }
    if (pos >= format.size()) return std::nullopt;
    const char16_t type = format[pos++];
    if (nextArg >= args.size()) return std::nullopt;
    const FormatArg& arg = args[nextArg++];

    std::u16string field;
    if (type == u's' || type == u'S') {
      if (!arg.IsText()) return std::nullopt;
      field = precision ? std::u16string(TakePrefix(arg.Text(), *precision)) : std::u16string(arg.Text());
    } else if (type == u'd' || type == u'D') {
      if (arg.IsText()) return std::nullopt;
      field = DecimalText(arg.Number(), precision.value_or(0));
    } else {
      return std::nullopt;
    }
    if (field.size() < *width) {
      const std::size_t pad = *width - field.size();
      if (leftAlign) {
        field.append(pad, u' ');
      } else {
        field.insert(0, pad, u' ');
      }
    }
    out += field;
  }
  return out;
}

std::optional<std::u16string> FormatText(std::u16string_view format, std::initializer_list<FormatArg> args) {
  return FormatText(format, std::span<const FormatArg>(args.begin(), args.size()));
}

std::u16string FormatMainScreenRow(std::u16string_view format, std::u16string_view key, std::u16string_view text) {
  if (auto row = FormatText(format, {key, text})) return std::move(*row);
  return *FormatText(kMainScreenRowFmtDefault, {key, text});
}

bool IsValidMainScreenRowFormat(std::u16string_view format) {
  if (!FormatText(format, {u"1", u"text"})) return false;
  int count = 0;
  for (std::size_t pos = format.find(u"%s"); pos != std::u16string_view::npos; pos = format.find(u"%s", pos + 2)) {
    ++count;
  }
  return count == 2;
}

}  // namespace zelvar
