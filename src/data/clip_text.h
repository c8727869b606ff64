#pragma once
// Text tests that run over every stored clip: the size limit in code page 932
// bytes and the plain-text search. Both run on texts of up to a megabyte and
// over histories of thousands of items, so they avoid copies and conversions
// where the answer does not need them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace zelvar {

// Whether TextByteSize(text) <= maxBytes. Every UTF-16 unit takes at least
// half a byte and at most two in code page 932, and ASCII exactly one, so the
// conversion runs only when these bounds leave the answer open.
bool FitsInCodePage932(platform::ICodePage& codePage, std::u16string_view text, std::size_t maxBytes);

// Lower-case for the ASCII letters A-Z only; every other unit is left as it is.
inline char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// Whether `needle` occurs in `text`. With foldCase, `needle` must already be
// folded by FoldAscii and the text's A-Z count as a-z. An empty needle occurs nowhere.
bool ContainsText(std::u16string_view text, std::u16string_view needle, bool foldCase);
// Whether `text` begins with `needle` (same folding rule); every text begins with "".
bool StartsWithText(std::u16string_view text, std::u16string_view needle, bool foldCase);

// The code units with which a match of a regular expression can begin, read
// from the pattern. A text that holds none of them cannot match, so a search
// need not run the expression over it: for a word of Japanese, whose first
// character is rare, that skips nearly every text.
class MatchStartUnits {
 public:
  // The reading of RegexFirstUnits; nullopt where it gives none: then every
  // text must be tried.
  static std::optional<MatchStartUnits> Of(std::u16string_view pattern, bool ignoreCase);
  // False only when no unit of `text` can begin a match.
  bool MayMatch(std::u16string_view text) const;
  bool Contains(char16_t unit) const { return (bits_[unit >> 6] >> (unit & 63)) & 1u; }

 private:
  MatchStartUnits() : bits_(65536 / 64) {}
  std::vector<std::uint64_t> bits_;
  std::vector<char16_t> few_;  // the units themselves when there are at most four
};

// Non-empty and only A-Z, a-z, 0-9: what someone types for a romaji search.
bool IsAsciiAlphanumericWord(std::u16string_view word);

}  // namespace zelvar
