#include "data/clip_text.h"

#include <algorithm>
#include <bit>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/regex_prefilter.h"
#include "base/text.h"
#include "common/text_utils.h"

namespace zelvar {

namespace {

// Calls found(i) for every i < count, in order, where units[i] is one of
// want[0..3], until found returns true. Eight units per step where the
// processor allows: the units looked for are usually rare, so most of a text
// is passed over at memory speed.
template <typename Found>
bool ScanForUnits(const char16_t* units, std::size_t count, const char16_t (&want)[4], Found&& found) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i w0 = _mm_set1_epi16(static_cast<short>(want[0]));
  const __m128i w1 = _mm_set1_epi16(static_cast<short>(want[1]));
  const __m128i w2 = _mm_set1_epi16(static_cast<short>(want[2]));
  const __m128i w3 = _mm_set1_epi16(static_cast<short>(want[3]));
  for (; i + 8 <= count; i += 8) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(chunk, w0), _mm_cmpeq_epi16(chunk, w1)),
                                     _mm_or_si128(_mm_cmpeq_epi16(chunk, w2), _mm_cmpeq_epi16(chunk, w3)));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    while (mask != 0) {
      const int bit = std::countr_zero(mask);
      if (found(i + static_cast<std::size_t>(bit) / 2)) return true;
      mask &= ~(3u << bit);  // both bytes of that unit
    }
  }
#endif
  for (; i < count; ++i) {
    const char16_t c = units[i];
    if ((c == want[0] || c == want[1] || c == want[2] || c == want[3]) && found(i)) return true;
  }
  return false;
}

bool EqualFrom(std::u16string_view text, std::size_t at, std::u16string_view needle, std::size_t from, bool foldCase) {
  if (!foldCase) return text.compare(at + from, needle.size() - from, needle, from, needle.size() - from) == 0;
  for (std::size_t k = from; k < needle.size(); ++k) {
    if (FoldAscii(text[at + k]) != needle[k]) return false;
  }
  return true;
}

}  // namespace

bool FitsInCodePage932(platform::ICodePage& codePage, std::u16string_view text, std::size_t maxBytes) {
  std::size_t ascii = 0;
  for (char16_t c : text) ascii += c < 0x80 ? 1 : 0;
  const std::size_t other = text.size() - ascii;
  if (ascii + 2 * other <= maxBytes) return true;
  if (ascii + (other + 1) / 2 > maxBytes) return false;
  return TextByteSize(codePage, text, false) <= maxBytes;
}

bool ContainsText(std::u16string_view text, std::u16string_view needle, bool foldCase) {
  if (needle.empty() || needle.size() > text.size()) return false;
  const char16_t first = needle[0];
  const char16_t other = (foldCase && first >= u'a' && first <= u'z') ? static_cast<char16_t>(first - 32) : first;
  const char16_t want[4] = {first, other, first, other};
  return ScanForUnits(text.data(), text.size() - needle.size() + 1, want,
                      [&](std::size_t at) { return EqualFrom(text, at, needle, 1, foldCase); });
}

bool StartsWithText(std::u16string_view text, std::u16string_view needle, bool foldCase) {
  return needle.size() <= text.size() && EqualFrom(text, 0, needle, 0, foldCase);
}

// ---------------------------------------------------------------- match starts

std::optional<MatchStartUnits> MatchStartUnits::Of(std::u16string_view pattern, bool ignoreCase) {
  const auto units = RegexFirstUnits(pattern, ignoreCase);
  if (!units) return std::nullopt;
  MatchStartUnits result;
  for (char16_t u : *units) result.bits_[u >> 6] |= std::uint64_t{1} << (u & 63);
  if (units->size() <= 4) result.few_ = *units;
  return result;
}

bool MatchStartUnits::MayMatch(std::u16string_view text) const {
  if (!few_.empty()) {
    const char16_t want[4] = {few_[0], few_[std::min<std::size_t>(1, few_.size() - 1)],
                              few_[std::min<std::size_t>(2, few_.size() - 1)], few_.back()};
    return ScanForUnits(text.data(), text.size(), want, [](std::size_t) { return true; });
  }
  for (char16_t c : text) {
    if (Contains(c)) return true;
  }
  return false;
}

bool IsAsciiAlphanumericWord(std::u16string_view word) {
  if (word.empty()) return false;
  for (char16_t c : word) {
    const bool alnum = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    if (!alnum) return false;
  }
  return true;
}

}  // namespace zelvar
