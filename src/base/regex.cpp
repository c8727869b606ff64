#include "base/regex.h"

// A pathological pattern gives up after this many machine states (about a
// second of work at most) and raises an error instead of freezing the program.
#define BOOST_REGEX_MAX_STATE_COUNT 20000000
#include <boost/regex.hpp>
#include <limits>

#include "base/regex_prefilter.h"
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
    return {w.begin(), w.end()};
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

// The UTF-16 unit a wide character begins with.
char16_t FirstUnit(wchar_t w) {
  const auto c = static_cast<char32_t>(w);
  if (!kWideIsUtf16 && c >= 0x10000 && c <= 0x10FFFF) return static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
  return static_cast<char16_t>(c);
}

std::uint64_t SaturatingTimes(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  return a != 0 && b > kMax / a ? kMax : a * b;
}

// How many steps the engine allows one search over `length` units before it
// gives up as too complex, worked out as Boost.Regex 1.81 does
// (estimate_max_state_count): the larger of S*S*N + 100000 and
// min(N*N + 100000, BOOST_REGEX_MAX_STATE_COUNT), S being the length of the
// pattern; only the cap when a product would overflow.
std::uint64_t EngineStepAllowance(std::uint64_t patternLength, std::uint64_t length) {
  constexpr std::uint64_t k = 100000;
  constexpr std::uint64_t cap = BOOST_REGEX_MAX_STATE_COUNT;
  constexpr auto kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max());
  const std::uint64_t n = std::max<std::uint64_t>(length, 1);
  const std::uint64_t s = std::max<std::uint64_t>(patternLength, 1);
  const std::uint64_t bySize = SaturatingTimes(SaturatingTimes(s, s), n);
  if (bySize >= kLimit - k) return cap;
  const std::uint64_t bySquare = SaturatingTimes(n, n);
  if (bySquare >= kLimit - k) return cap;
  return std::max(bySize + k, std::min(bySquare + k, cap));
}

}  // namespace

struct Regex::Impl {
  boost::wregex re;
  // Units a match can begin with; without them the engine tries every position.
  std::optional<RegexStartUnits> starts;

  // Whether a search over `length` units tries the pattern only where a start
  // unit stands. The engine counts its steps per call and gives up beyond an
  // allowance for the whole search, while here every attempt is a call of its
  // own: so attempts are only taken when even every position at its most
  // costly stays within that allowance, and neither way can give up.
  bool Scans(std::size_t length) const {
    return starts && SaturatingTimes(starts->stepsPerAttempt(), length + 1) <= EngineStepAllowance(re.size(), length);
  }

  // The first match at or after wide index `from`, the same as the engine's
  // own search finds: each attempt is anchored at its position and sees the
  // text before it.
  bool ScanFind(const std::wstring& text, std::size_t from, boost::wsmatch& m) const {
    const auto begin = text.cbegin();
    for (std::size_t p = from; p < text.size(); ++p) {
      if (!starts->Contains(FirstUnit(text[p]))) continue;
      boost::regex_constants::match_flag_type flags = boost::match_default | boost::match_continuous;
      if (p > 0) flags |= boost::match_prev_avail;
      if (boost::regex_search(begin + static_cast<std::ptrdiff_t>(p), text.cend(), m, re, flags, begin)) return true;
    }
    return false;
  }
};

Regex::Regex(std::u16string_view pattern, bool ignoreCase, RegexLines lines)
    : pattern_(pattern), impl_(std::make_unique<Impl>()) {
  boost::regex_constants::syntax_option_type flags = boost::regex_constants::perl;
  if (ignoreCase) flags |= boost::regex_constants::icase;
  // The engine's own default is Perl's "m" and "s" modifiers on; a pattern
  // can still switch them back with "(?m)" or "(?s)".
  if (lines == RegexLines::WholeText) flags |= boost::regex_constants::no_mod_m | boost::regex_constants::no_mod_s;
  try {
    impl_->re.assign(ToWide(pattern), flags);
  } catch (const std::exception& e) {
    Fail(e);
  }
  if (!RegexStartUnitsAreOff()) impl_->starts = RegexStartUnits::Of(pattern, ignoreCase);
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::IsMatch(std::u16string_view text) const {
  const WideText wide(text);
  try {
    if (impl_->Scans(wide.text.size())) {
      boost::wsmatch m;
      return impl_->ScanFind(wide.text, 0, m);
    }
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
    if (impl_->Scans(wide.text.size() - from)) {
      if (!impl_->ScanFind(wide.text, from, m)) return std::nullopt;
    } else {
      boost::regex_constants::match_flag_type flags = boost::match_default;
      if (from > 0) flags |= boost::match_prev_avail;
      if (!boost::regex_search(wide.text.cbegin() + static_cast<std::ptrdiff_t>(from), wide.text.cend(), m, impl_->re,
                               flags, wide.text.cbegin()))
        return std::nullopt;
    }
  } catch (const std::exception& e) {
    Fail(e);
  }
  RegexMatch out;
  const auto begin = static_cast<std::size_t>(m[0].first - wide.text.cbegin());
  const auto end = static_cast<std::size_t>(m[0].second - wide.text.cbegin());
  out.position = wide.ToUnits(begin);
  out.length = wide.ToUnits(end) - out.position;
  // The match results are indexed by int.
  const int groups = static_cast<int>(m.size());
  for (int g = 1; g < groups; ++g) {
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
