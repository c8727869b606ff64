#include "base/regex.h"

// A pathological pattern gives up after this many machine states (about a
// second of work at most) and raises an error instead of freezing the program.
#define BOOST_REGEX_MAX_STATE_COUNT 20000000
#include <boost/regex.hpp>

#include "base/text.h"

namespace zelvar {

// On Windows wchar_t is UTF-16 and the text is used as is; elsewhere it is
// UTF-32, so the text is converted and positions are mapped back to code units.
namespace {

constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

struct WideText {
  std::wstring text;
  std::vector<std::size_t> unitOffset;  // wide index -> UTF-16 index (size+1 entries); empty when identical

  explicit WideText(std::u16string_view s) {
    if constexpr (kWideIsUtf16) {
      text.assign(s.begin(), s.end());
    } else {
      text.reserve(s.size());
      unitOffset.reserve(s.size() + 1);
      for (std::size_t i = 0; i < s.size();) {
        unitOffset.push_back(i);
        char16_t c = s[i];
        if (IsHighSurrogate(c) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
          text.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00)));
          i += 2;
        } else {
          text.push_back(static_cast<wchar_t>(c));  // a lone surrogate stays one unit
          ++i;
        }
      }
      unitOffset.push_back(s.size());
    }
  }
  std::size_t ToUnits(std::size_t wideIndex) const { return unitOffset.empty() ? wideIndex : unitOffset[wideIndex]; }
  std::size_t FromUnits(std::size_t units) const {
    if (unitOffset.empty()) return units;
    auto it = std::lower_bound(unitOffset.begin(), unitOffset.end(), units);
    return static_cast<std::size_t>(it - unitOffset.begin());
  }
};

std::wstring ToWide(std::u16string_view s) { return WideText(s).text; }

std::u16string FromWide(std::wstring_view w) {
  if constexpr (kWideIsUtf16) {
    return std::u16string(w.begin(), w.end());
  } else {
    std::u16string out;
    out.reserve(w.size());
    for (wchar_t c : w) {
      auto cp = static_cast<char32_t>(c);
      if (cp >= 0x10000 && cp <= 0x10FFFF) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
      } else {
        out.push_back(static_cast<char16_t>(cp));
      }
    }
    return out;
  }
}

[[noreturn]] void Fail(const std::exception& e) { throw RegexError(Utf8ToUtf16(e.what())); }

}  // namespace

struct Regex::Impl {
  boost::wregex re;
};

Regex::Regex(std::u16string_view pattern, bool ignoreCase) : pattern_(pattern), impl_(std::make_unique<Impl>()) {
  boost::regex_constants::syntax_option_type flags = boost::regex_constants::perl;
  if (ignoreCase) flags |= boost::regex_constants::icase;
  try {
    impl_->re.assign(ToWide(pattern), flags);
  } catch (const std::exception& e) {
    Fail(e);
  }
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::IsMatch(std::u16string_view text) const {
  const WideText wide(text);
  try {
    return boost::regex_search(wide.text, impl_->re);
  } catch (const std::exception& e) {
    Fail(e);
  }
}

std::optional<RegexMatch> Regex::Search(std::u16string_view text, std::size_t start) const {
  const WideText wide(text);
  const std::size_t from = wide.FromUnits(std::min(start, text.size()));
  boost::wsmatch m;
  try {
    boost::regex_constants::match_flag_type flags = boost::match_default;
    if (from > 0) flags |= boost::match_prev_avail;
    if (!boost::regex_search(wide.text.cbegin() + static_cast<std::ptrdiff_t>(from), wide.text.cend(), m, impl_->re, flags,
                             wide.text.cbegin()))
      return std::nullopt;
  } catch (const std::exception& e) {
    Fail(e);
  }
  RegexMatch out;
  const auto begin = static_cast<std::size_t>(m[0].first - wide.text.cbegin());
  const auto end = static_cast<std::size_t>(m[0].second - wide.text.cbegin());
  out.position = wide.ToUnits(begin);
  out.length = wide.ToUnits(end) - out.position;
  for (std::size_t g = 1; g < m.size(); ++g) {
    if (m[g].matched) {
      out.groups.emplace_back(FromWide(std::wstring(m[g].first, m[g].second)));
    } else {
      out.groups.emplace_back(std::nullopt);
    }
  }
  return out;
}

std::u16string Regex::Replace(std::u16string_view text, std::u16string_view format, bool all) const {
  const WideText wide(text);
  boost::regex_constants::match_flag_type flags = boost::format_perl;
  if (!all) flags |= boost::format_first_only;
  try {
    return FromWide(boost::regex_replace(wide.text, impl_->re, ToWide(format), flags));
  } catch (const std::exception& e) {
    Fail(e);
  }
}

}  // namespace zelvar
