#pragma once
// Formatting of user-editable templates such as the main screen's row format
// ("  %s:   %s") and the range captions of the settings dialog ("(%d～%d件)").
//
// The format text comes from the settings file, so it is treated as hostile:
// it is interpreted here, never handed to the C library's printf family, and
// nothing in it can make the formatter read or write outside its arguments.
//
// Conversions understood: "%%" (a percent sign) and
//   "%" ["-"] [width] ["." precision] type
// with type "s" (a text argument) or "d" (an integer argument), either letter
// case. Width pads with spaces to that many UTF-16 code units, on the left, or
// on the right after "-". For "s" the precision is the most code units taken
// from the text (a surrogate pair is never split); for "d" it is the least
// number of digits, padded with zeros. Anything else — an unknown type ("%n",
// "%x"), a "*" width, an argument index, a lone "%" at the end, a width or
// precision above kMaxFormatFieldWidth, too few arguments or an argument of
// the wrong kind — makes the format invalid: the result is nullopt. Surplus
// arguments are ignored.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelvar {

inline constexpr std::size_t kMaxFormatFieldWidth = 1024;

// One argument: a text (held as a view, so build the arguments in the call
// itself) or an integer.
class FormatArg {
 public:
  FormatArg(std::u16string_view text) : isText_(true), text_(text) {}    // NOLINT: implicit by design
  FormatArg(const char16_t* text) : isText_(true), text_(text) {}        // NOLINT
  FormatArg(const std::u16string& text) : isText_(true), text_(text) {}  // NOLINT
  FormatArg(int number) : number_(number) {}                             // NOLINT
  FormatArg(long number) : number_(number) {}                            // NOLINT
  FormatArg(long long number) : number_(number) {}                       // NOLINT

  bool IsText() const { return isText_; }
  std::u16string_view Text() const { return text_; }
  long long Number() const { return number_; }

 private:
  bool isText_ = false;
  std::u16string_view text_;
  long long number_ = 0;
};

std::optional<std::u16string> FormatText(std::u16string_view format, std::span<const FormatArg> args);
std::optional<std::u16string> FormatText(std::u16string_view format, std::initializer_list<FormatArg> args);

// A row caption of the main screen: the row format filled with the row's key
// and its text. A format that is not valid for two texts falls back to the
// factory format, so a damaged settings file cannot break the list.
std::u16string FormatMainScreenRow(std::u16string_view format, std::u16string_view key, std::u16string_view text);

// What the settings dialog accepts as row format: it formats with two texts,
// and it holds "%s" exactly twice.
bool IsValidMainScreenRowFormat(std::u16string_view format);

}  // namespace zelvar
