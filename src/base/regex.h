#pragma once
// Regular expressions from the user (search, exclusion patterns, watched
// windows, formatting rules) in Perl syntax. An invalid pattern, or one that
// would take unbounded time on a text, raises RegexError instead of crashing
// or hanging the program. Positions and lengths are in UTF-16 code units.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace zelvar {

class RegexError : public ZelvarError {
 public:
  using ZelvarError::ZelvarError;
};

struct RegexMatch {
  std::size_t position = 0;
  std::size_t length = 0;
  // Capture groups 1..n; an unmatched group is nullopt.
  std::vector<std::optional<std::u16string>> groups;
};

// Where "^" and "$" match, and whether "." matches a line break.
enum class RegexLines {
  Each,       // "^" and "$" also at every line break, "." matches line breaks too
  WholeText,  // "^" and "$" only at the ends of the text, "." never matches a line break
};

class Regex {
 public:
  // Throws RegexError with the engine's explanation when the pattern is invalid.
  explicit Regex(std::u16string_view pattern, bool ignoreCase = false, RegexLines lines = RegexLines::Each);
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;

  // Whether the pattern matches anywhere in the text. Throws RegexError when the
  // match becomes too complex.
  bool IsMatch(std::u16string_view text) const;
  // The first match at or after `start`.
  std::optional<RegexMatch> Search(std::u16string_view text, std::size_t start = 0) const;
  // Replaces the first or every match; `format` uses Perl's "$1", "$&", "$$".
  std::u16string Replace(std::u16string_view text, std::u16string_view format, bool all = true) const;

  const std::u16string& pattern() const { return pattern_; }

 private:
  struct Impl;
  std::u16string pattern_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvar
