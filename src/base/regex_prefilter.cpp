#include "base/regex_prefilter.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/text.h"

namespace zelvar {

namespace {

thread_local bool startUnitsOff = false;

struct GiveUp {};

// Counts saturate here: far beyond any allowance they are compared with.
constexpr std::uint64_t kMany = std::uint64_t{1} << 40;
// One attempt may cost at most this many steps: below the least allowance the
// engine gives any search (100,000), so an attempt on its own never gives up.
constexpr std::uint64_t kMaxStepsPerAttempt = 50000;
// Groups nested deeper than this are left to the engine; the reading recurses.
constexpr int kMaxDepth = 64;

std::uint64_t Plus(std::uint64_t a, std::uint64_t b) { return std::min(kMany, a + b); }
std::uint64_t Times(std::uint64_t a, std::uint64_t b) {
  if (a == 0 || b == 0) return 0;
  return a > kMany / b ? kMany : std::min(kMany, a * b);
}

bool IsAsciiLetter(char32_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsFullWidthLetter(char32_t c) { return (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A); }

// Characters with no case in any mapping the engine's case folding may use;
// nothing outside these blocks folds onto them either.
bool IsCaseless(char32_t c) {
  if (c < 0x80) return !IsAsciiLetter(c);
  return (c >= 0x2000 && c <= 0x206F) ||  // general punctuation
         (c >= 0x2190 && c <= 0x22FF) ||  // arrows, mathematical operators
         (c >= 0x2500 && c <= 0x26FF) ||  // box drawing, shapes, symbols
         (c >= 0x3000 && c <= 0x9FFF) ||  // CJK punctuation, kana, ideographs
         (c >= 0xAC00 && c <= 0xD7A3) ||  // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||  // CJK compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF && !IsFullWidthLetter(c)) ||
         (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

// Lower case already, in every mapping.
bool FoldsToItself(char32_t c) { return IsCaseless(c) || (c >= u'a' && c <= u'z') || (c >= 0xFF41 && c <= 0xFF5A); }

// What the reading knows of a piece of the pattern. It follows two things at
// once: the units a match can begin with, which is all a test over a whole
// text needs, and whether the piece stays within what a search trying only
// those positions can afford (no repeats without a bound, nothing zero-width,
// nothing that stands for any unit).
struct Piece {
  std::vector<char16_t> starts;  // units a match of it that takes a unit can begin with
  bool startsKnown = true;       // false: `starts` may miss units
  bool nullable = false;         // it may match without taking a unit
  bool bounded = true;           // only literals, classes, groups, alternatives and "?"
  bool leadsKnown = true;        // bounded use: `starts` is known and its first item is always there
  std::uint64_t steps = 0;       // engine steps to try every way through it once
  std::uint64_t ways = 1;        // ways it can succeed, each going on to what follows
};

// What follows a backslash.
struct Escaped {
  enum Kind { kUnit, kAnyUnit, kZeroWidth } kind = kUnit;
  char16_t unit = 0;
  bool bounded = true;
};

class StartReader {
 public:
  StartReader(std::u16string_view p, bool icase) : p_(p), icase_(icase) {}

  Piece Read() {
    Piece whole = Alternation();
    if (More()) throw GiveUp{};  // a stray ")"
    return whole;
  }

 private:
  bool More() const { return i_ < p_.size(); }
  char16_t Peek() const { return More() ? p_[i_] : u'\0'; }
  char16_t Next() {
    if (!More()) throw GiveUp{};
    return p_[i_++];
  }

  Piece Alternation() {
    Piece result;
    result.ways = 0;
    for (;;) {
      Piece branch = Sequence();
      result.starts.insert(result.starts.end(), branch.starts.begin(), branch.starts.end());
      result.startsKnown = result.startsKnown && branch.startsKnown;
      result.nullable = result.nullable || branch.nullable;
      result.bounded = result.bounded && branch.bounded;
      result.leadsKnown = result.leadsKnown && branch.leadsKnown;
      result.steps = Plus(result.steps, Plus(branch.steps, Plus(branch.ways, 4)));
      result.ways = Plus(result.ways, branch.ways);
      if (Peek() != u'|' || !More()) break;
      ++i_;
    }
    return result;
  }

  Piece Sequence() {
    std::vector<Piece> items;
    while (More() && p_[i_] != u'|' && p_[i_] != u')') items.push_back(Item());
    Piece result;
    result.nullable = true;
    if (items.empty()) {  // an empty alternative matches the empty text
      result.bounded = false;
      return result;
    }
    // What can come first: the items up to the first that cannot be empty.
    for (const Piece& item : items) {
      if (!result.nullable) break;
      result.starts.insert(result.starts.end(), item.starts.begin(), item.starts.end());
      result.startsKnown = result.startsKnown && item.startsKnown;
      result.nullable = item.nullable;
    }
    result.leadsKnown = items.front().leadsKnown;
    // Every way through an item goes on to try everything after it.
    std::uint64_t steps = 0;
    std::uint64_t ways = 1;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      steps = Plus(it->steps, Times(it->ways, steps));
      ways = Times(ways, it->ways);
      result.bounded = result.bounded && it->bounded;
    }
    result.steps = steps;
    result.ways = ways;
    return result;
  }

  Piece Item() {
    Piece atom = Atom();
    const char16_t q = Peek();
    if (q == u'?') {
      ++i_;
      atom.nullable = true;
      atom.leadsKnown = false;  // optional: it may match nothing, so its first item is not always there
      atom.steps = Plus(atom.steps, Plus(Times(2, atom.ways), 4));
      atom.ways = Plus(atom.ways, 1);
      if (Peek() == u'+') {  // possessive
        ++i_;
        atom.bounded = false;
      } else if (Peek() == u'?') {
        ++i_;  // lazy: the same ways, in another order
      }
      return atom;
    }
    if (q == u'*' || q == u'+') {
      ++i_;
      if (q == u'*') atom.nullable = true;
    } else if (q == u'{') {
      if (Bound() == 0) atom.nullable = true;
    } else {
      return atom;
    }
    atom.bounded = false;
    if (Peek() == u'?' || Peek() == u'+') ++i_;  // lazy or possessive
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
    if (Peek() == u',') {
      ++i_;
      while (More() && p_[i_] >= u'0' && p_[i_] <= u'9') ++i_;
    }
    if (Next() != u'}') throw GiveUp{};
    return least;
  }

  static Piece AnyUnit() {
    Piece s;
    s.steps = 2;
    s.startsKnown = false;
    s.leadsKnown = false;
    s.bounded = false;
    return s;
  }

  static Piece ZeroWidth() {
    Piece s;
    s.nullable = true;
    s.bounded = false;
    return s;
  }

  Piece Atom() {
    const char16_t c = Next();
    switch (c) {
      case u'(': {
        if (++depth_ > kMaxDepth) throw GiveUp{};
        if (Peek() == u'*') throw GiveUp{};  // a verb
        if (Peek() == u'?') {
          if (i_ + 1 >= p_.size() || p_[i_ + 1] != u':') throw GiveUp{};  // only the plain non-capturing group
          i_ += 2;
        }
        Piece group = Alternation();
        if (Next() != u')') throw GiveUp{};
        --depth_;
        group.steps = Plus(group.steps, Plus(group.ways, 4));
        return group;
      }
      case u'[':
        return Class();
      case u'\\': {
        const Escaped e = Escape(false);
        if (e.kind == Escaped::kAnyUnit) return AnyUnit();
        if (e.kind == Escaped::kZeroWidth) return ZeroWidth();
        Piece s = Unit(e.unit);
        s.bounded = e.bounded;
        return s;
      }
      case u'.':
        return AnyUnit();
      case u'^':
      case u'$':
        return ZeroWidth();
      case u'*':
      case u'+':
      case u'?':
      case u'{':
      case u'}':
      case u']':
      case u'\0':
        throw GiveUp{};
      default:
        break;
    }
    if (IsLowSurrogate(c)) throw GiveUp{};
    if (IsHighSurrogate(c)) {
      if (!IsLowSurrogate(Peek())) throw GiveUp{};
      const char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (p_[i_++] - 0xDC00);
      Piece s;
      s.steps = 2;
      s.starts.push_back(c);
      s.startsKnown = s.leadsKnown = !icase_ || IsCaseless(cp);
      return s;
    }
    return Unit(c);
  }

  // After a backslash. Escaped signs stand for themselves, but outside a class
  // "\<", "\>", "\`" and "\'" are positions to the engine (start and end of a
  // word, of the text); letters name control characters, classes of units and
  // positions, and anything else (references, codes, properties) ends the reading.
  Escaped Escape(bool inClass) {
    const char16_t e = Next();
    Escaped result;
    switch (e) {
      case u'n':
        result.unit = u'\n';
        return result;
      case u't':
        result.unit = u'\t';
        return result;
      case u'r':
        result.unit = u'\r';
        return result;
      case u'f':
        result.unit = u'\f';
        return result;
      case u'e':
        result.unit = u'\x1B';
        result.bounded = false;
        return result;
      case u'a':
        result.unit = u'\x07';
        result.bounded = false;
        return result;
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
        result.kind = Escaped::kAnyUnit;
        result.bounded = false;
        return result;
      case u'b':
      case u'B':
      case u'A':
      case u'z':
      case u'Z':
      case u'G':
        if (inClass) throw GiveUp{};
        result.kind = Escaped::kZeroWidth;
        result.bounded = false;
        return result;
      case u'<':
      case u'>':
      case u'`':
      case u'\'':
        if (!inClass) throw GiveUp{};
        result.unit = e;
        result.bounded = false;
        return result;
      default:
        break;
    }
    if (std::u16string_view(u"\\.^$|?*+()[]{}!\"#%&,-/:;=@_~ ").find(e) == std::u16string_view::npos) throw GiveUp{};
    result.unit = e;
    return result;
  }

  Piece Unit(char16_t c) const {
    Piece s;
    s.steps = 2;
    AddUnit(s, c);
    return s;
  }

  // The unit, and under ignoreCase every unit the engine's folding may take to
  // the same character: it compares both sides in lower case, and some
  // mappings send the Kelvin sign, dotted and dotless i or long s to ASCII.
  void AddUnit(Piece& s, char16_t c) const {
    s.starts.push_back(c);
    if (!icase_) return;
    if (IsAsciiLetter(c)) {
      const auto lower = static_cast<char16_t>(c | 0x20);
      s.starts.push_back(static_cast<char16_t>(lower - 0x20));
      s.starts.push_back(lower);
      if (lower == u'k') s.starts.push_back(u'\u212A');
      if (lower == u'i') {
        s.starts.push_back(u'\u0130');
        s.starts.push_back(u'\u0131');
      }
      if (lower == u's') s.starts.push_back(u'\u017F');
    } else if (IsFullWidthLetter(c)) {
      s.starts.push_back(static_cast<char16_t>(c >= 0xFF41 ? c - 0x20 : c + 0x20));
    } else if (!IsCaseless(c)) {
      s.startsKnown = false;
      s.leadsKnown = false;
    }
  }

  // One character of a class, escaped or not; nullopt for a class escape such
  // as "\d", which stands for units of every kind.
  std::optional<char16_t> ClassCharacter(Piece& s) {
    const char16_t c = Next();
    if (c == u'\\') {
      const Escaped e = Escape(true);
      s.bounded = s.bounded && e.bounded;
      if (e.kind == Escaped::kUnit) return e.unit;
      s.startsKnown = false;
      s.leadsKnown = false;
      return std::nullopt;
    }
    if (c == u'[') {
      if (Peek() == u':' || Peek() == u'.' || Peek() == u'=') throw GiveUp{};  // "[:alpha:]" and the like
      s.bounded = false;
    }
    if (c == u'\0' || IsHighSurrogate(c) || IsLowSurrogate(c)) throw GiveUp{};
    return c;
  }

  Piece Class() {
    Piece s;
    s.steps = 2;
    const bool negated = Peek() == u'^';
    if (negated) ++i_;
    for (bool first = true;; first = false) {
      if (!first && Peek() == u']') {
        ++i_;
        break;
      }
      if (first && Peek() == u']') s.bounded = false;  // a "]" first in the class is itself
      const bool dash = Peek() == u'-';
      const std::optional<char16_t> lo = ClassCharacter(s);
      if (!lo) continue;
      if (dash && !first && Peek() != u']') s.bounded = false;  // a "-" between ranges
      char16_t hi = *lo;
      // A "-" first in the class can begin a range itself ("[--z]" is "-" to "z");
      // after another item it is a plain "-".
      if ((!dash || first) && Peek() == u'-' && i_ + 1 < p_.size() && p_[i_ + 1] != u']') {
        ++i_;
        const std::optional<char16_t> end = ClassCharacter(s);
        if (!end || *end < *lo) throw GiveUp{};
        hi = *end;
        // The engine folds the ends of a range before comparing: an upper-case
        // end may fold somewhere unexpected.
        if (icase_ && (!FoldsToItself(*lo) || !FoldsToItself(hi))) throw GiveUp{};
      }
      for (char32_t u = *lo; u <= hi; ++u) AddUnit(s, static_cast<char16_t>(u));
    }
    if (negated) {  // any unit but a few
      s.starts.clear();
      s.startsKnown = false;
      s.leadsKnown = false;
      s.bounded = false;
    }
    return s;
  }

  std::u16string_view p_;
  bool icase_;
  std::size_t i_ = 0;
  int depth_ = 0;
};

}  // namespace

std::optional<RegexStartUnits> RegexStartUnits::Of(std::u16string_view pattern, bool ignoreCase) {
  Piece whole;
  try {
    whole = StartReader(pattern, ignoreCase).Read();
  } catch (const GiveUp&) {
    return std::nullopt;
  }
  if (!whole.bounded || !whole.leadsKnown || whole.starts.empty()) return std::nullopt;
  // Each step may be counted again when the engine backs out of it.
  const std::uint64_t steps = Plus(Times(2, whole.steps), 16);
  if (steps > kMaxStepsPerAttempt) return std::nullopt;
  RegexStartUnits result;
  for (char16_t u : whole.starts) result.bits_[u >> 6] |= std::uint64_t{1} << (u & 63);
  result.stepsPerAttempt_ = steps;
  return result;
}

std::optional<std::vector<char16_t>> RegexFirstUnits(std::u16string_view pattern, bool ignoreCase) {
  Piece whole;
  try {
    whole = StartReader(pattern, ignoreCase).Read();
  } catch (const GiveUp&) {
    return std::nullopt;
  }
  if (whole.nullable || !whole.startsKnown || whole.starts.empty()) return std::nullopt;
  std::sort(whole.starts.begin(), whole.starts.end());
  whole.starts.erase(std::unique(whole.starts.begin(), whole.starts.end()), whole.starts.end());
  return std::move(whole.starts);
}

RegexStartUnitsOff::RegexStartUnitsOff() : previous_(startUnitsOff) { startUnitsOff = true; }
RegexStartUnitsOff::~RegexStartUnitsOff() { startUnitsOff = previous_; }

bool RegexStartUnitsAreOff() { return startUnitsOff; }

}  // namespace zelvar
