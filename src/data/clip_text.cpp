#include "data/clip_text.h"

#include <algorithm>
#include <bit>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/text_utils.h"
#include "base/text.h"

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

namespace {

// The pattern goes beyond what StartReader follows.
struct GiveUp {};

struct Start {
  bool nullable = true;  // can match the empty text
  bool any = false;      // can begin with any unit
  std::vector<char16_t> units;
};

void Add(Start& to, const Start& from) {
  to.any = to.any || from.any;
  to.units.insert(to.units.end(), from.units.begin(), from.units.end());
}

// Blocks without upper and lower case: the unit stands for itself under ignoreCase.
bool IsCaseless(char16_t c) {
  if (c < 0x80) return !((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'));
  return (c >= 0x2000 && c <= 0x206F) ||  // general punctuation
         (c >= 0x3000 && c <= 0x33FF) ||  // CJK symbols, kana, compatibility
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) ||  // ideographs, Hangul
         (c >= 0xFF01 && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
         (c >= 0xFF5B && c <= 0xFFEF);  // full-width signs and digits, half-width kana
}

// Reads a pattern in the Perl syntax the program's regular expressions use,
// far enough to collect the units a match can begin with.
class StartReader {
 public:
  StartReader(std::u16string_view pattern, bool ignoreCase) : p_(pattern), icase_(ignoreCase) {}

  Start Read() {
    Start start = Alternation();
    if (i_ != p_.size()) throw GiveUp{};  // a ")" without its "("
    return start;
  }

 private:
  bool More() const { return i_ < p_.size(); }
  char16_t Next() {
    if (!More()) throw GiveUp{};
    return p_[i_++];
  }

  Start Alternation() {
    Start result = Sequence();
    while (More() && p_[i_] == u'|') {
      ++i_;
      const Start other = Sequence();
      Add(result, other);
      result.nullable = result.nullable || other.nullable;
    }
    return result;
  }

  Start Sequence() {
    Start result;
    while (More() && p_[i_] != u'|' && p_[i_] != u')') {
      const Start item = Item();
      // Only what can come first counts: items up to the first that cannot be empty.
      if (result.nullable) {
        Add(result, item);
        result.nullable = item.nullable;
      }
    }
    return result;
  }

  Start Item() {
    Start atom = Atom();
    if (!More()) return atom;
    const char16_t q = p_[i_];
    if (q == u'*' || q == u'?') {
      ++i_;
      atom.nullable = true;
    } else if (q == u'+') {
      ++i_;
    } else if (q == u'{') {
      if (Bound() == 0) atom.nullable = true;
    } else {
      return atom;
    }
    if (More() && (p_[i_] == u'?' || p_[i_] == u'+')) ++i_;  // lazy or possessive
    return atom;
  }

  // "{n}", "{n,}" or "{n,m}"; the least count.
  int Bound() {
    ++i_;  // "{"
    int least = 0;
    bool digits = false;
    while (More() && p_[i_] >= u'0' && p_[i_] <= u'9') {
      least = std::min(least * 10 + (p_[i_++] - u'0'), 100000);
      digits = true;
    }
    if (!digits) throw GiveUp{};
    if (More() && p_[i_] == u',') {
      ++i_;
      while (More() && p_[i_] >= u'0' && p_[i_] <= u'9') ++i_;
    }
    if (Next() != u'}') throw GiveUp{};
    return least;
  }

  Start Atom() {
    const char16_t c = Next();
    switch (c) {
      case u'(': {
        if (More() && p_[i_] == u'?') {
          // Only the plain non-capturing group; look-arounds, options and names are beyond us.
          if (i_ + 1 < p_.size() && p_[i_ + 1] == u':') {
            i_ += 2;
          } else {
            throw GiveUp{};
          }
        }
        Start group = Alternation();
        if (Next() != u')') throw GiveUp{};
        return group;
      }
      case u'[':
        return Class();
      case u'.':
        return Any();
      case u'^':
      case u'$':
        return Start{};  // zero-width
      case u'\\':
        return Escape(false);
      case u'*':
      case u'+':
      case u'?':
      case u'{':
      case u'}':
      case u']':
        throw GiveUp{};
      default:
        break;
    }
    if (IsHighSurrogate(c) && More() && IsLowSurrogate(p_[i_])) {
      ++i_;
      if (icase_) throw GiveUp{};  // letters beyond the basic plane may have case
    }
    return Literal(c);
  }

  static Start Any() {
    Start s;
    s.nullable = false;
    s.any = true;
    return s;
  }

  Start Literal(char16_t c) const {
    Start s;
    s.nullable = false;
    AddUnit(s.units, c);
    return s;
  }

  // The unit, and under ignoreCase every unit that matches it.
  void AddUnit(std::vector<char16_t>& units, char16_t c) const {
    if (!icase_) {
      units.push_back(c);
      return;
    }
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) {
      const char16_t lower = static_cast<char16_t>(c | 0x20);
      units.push_back(lower);
      units.push_back(static_cast<char16_t>(lower - 0x20));
      // Letters outside ASCII whose case mapping lands on these.
      if (lower == u'k') units.push_back(u'\u212A');  // Kelvin sign
      if (lower == u'i') {
        units.push_back(u'\u0130');
        units.push_back(u'\u0131');
      }
      if (lower == u's') units.push_back(u'\u017F');  // long s
      return;
    }
    if ((c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A)) {  // full-width letters
      const char16_t upper = c >= 0xFF41 ? static_cast<char16_t>(c - 0x20) : c;
      units.push_back(upper);
      units.push_back(static_cast<char16_t>(upper + 0x20));
      return;
    }
    if (!IsCaseless(c)) throw GiveUp{};
    units.push_back(c);
  }

  // After a backslash. A class escape counts as any unit; unknown ones end the reading.
  Start Escape(bool inClass) {
    const char16_t e = Next();
    // Outside a class these four are positions (start and end of a word, of
    // the text), not the signs themselves.
    if (!inClass && (e == u'<' || e == u'>' || e == u'`' || e == u'\'')) throw GiveUp{};
    if (e < 0x80 && !((e >= u'0' && e <= u'9') || (e >= u'A' && e <= u'Z') || (e >= u'a' && e <= u'z')))
      return Literal(e);  // an escaped sign stands for itself
    switch (e) {
      case u'n':
        return Literal(u'\n');
      case u't':
        return Literal(u'\t');
      case u'r':
        return Literal(u'\r');
      case u'f':
        return Literal(u'\f');
      case u'e':
        return Literal(u'\x1B');
      case u'a':
        return Literal(u'\x07');
      case u'd':
      case u'D':
      case u'w':
      case u'W':
      case u's':
      case u'S':
      case u'h':
      case u'H':
      case u'v':
      case u'V':
        return Any();
      case u'b':
      case u'B':
      case u'A':
      case u'z':
      case u'Z':
      case u'G':
        if (inClass) throw GiveUp{};
        return Start{};  // zero-width
      default:
        throw GiveUp{};
    }
  }

  Start Class() {
    bool negated = false;
    if (More() && p_[i_] == u'^') {
      negated = true;
      ++i_;
    }
    Start s;
    s.nullable = false;
    for (bool first = true;; first = false) {
      char16_t c = Next();
      if (c == u']' && !first) break;
      if (c == u'[' && More() && (p_[i_] == u':' || p_[i_] == u'.' || p_[i_] == u'=')) throw GiveUp{};
      if (IsHighSurrogate(c) || IsLowSurrogate(c)) throw GiveUp{};
      if (c == u'\\') {
        const Start e = Escape(true);
        if (e.any) {
          s.any = true;
          continue;
        }
        c = e.units.front();
      }
      char16_t last = c;
      if (i_ + 1 < p_.size() && p_[i_] == u'-' && p_[i_ + 1] != u']') {
        ++i_;
        last = Next();
        if (last == u'\\') {
          const Start e = Escape(true);
          if (e.any) throw GiveUp{};
          last = e.units.front();
        }
        if (last < c) throw GiveUp{};
      }
      for (char32_t u = c; u <= last; ++u) AddUnit(s.units, static_cast<char16_t>(u));
    }
    if (negated) return Any();
    return s;
  }

  std::u16string_view p_;
  bool icase_;
  std::size_t i_ = 0;
};

}  // namespace

std::optional<MatchStartUnits> MatchStartUnits::Of(std::u16string_view pattern, bool ignoreCase) {
  Start start;
  try {
    start = StartReader(pattern, ignoreCase).Read();
  } catch (const GiveUp&) {
    return std::nullopt;
  }
  if (start.nullable || start.any) return std::nullopt;
  MatchStartUnits result;
  for (char16_t u : start.units) {
    if (!result.Contains(u)) {
      result.bits_[u >> 6] |= std::uint64_t{1} << (u & 63);
      result.few_.push_back(u);
    }
  }
  if (result.few_.size() > 4) result.few_.clear();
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
