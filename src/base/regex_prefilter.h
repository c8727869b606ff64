#pragma once
// Where a match of a pattern can begin. The engine looks for a match by trying
// the pattern at every position of a text; the table it uses to pass over
// positions only tells apart units below 256, so a pattern of Japanese words
// is tried at nearly every unit of a Japanese text. Knowing the units a match
// can begin with lets a search try the pattern only where one of them stands.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zelvar {

class RegexStartUnits {
 public:
  // nullopt unless the whole pattern is made of what this reading follows
  // completely: literal characters (escaped signs included), bracket classes
  // of characters and ranges, groups "(...)" and "(?:...)", alternatives and
  // "?", with every alternative beginning with something that must match.
  // Anything else (anchors, look-arounds, back-references, ".", class escapes,
  // other repeats, inline options, empty alternatives, letters whose other
  // cases are not known here under ignoreCase) leaves the search as it is. So
  // does a pattern whose one attempt could take many steps of the engine.
  static std::optional<RegexStartUnits> Of(std::u16string_view pattern, bool ignoreCase);

  // A character beyond the basic plane is represented by its high surrogate.
  bool Contains(char16_t unit) const { return (bits_[unit >> 6] >> (unit & 63)) & 1u; }
  // An upper bound of the engine's steps for one attempt at one position.
  std::uint64_t stepsPerAttempt() const { return stepsPerAttempt_; }

 private:
  RegexStartUnits() : bits_(65536 / 64) {}
  std::vector<std::uint64_t> bits_;
  std::uint64_t stepsPerAttempt_ = 0;
};

// The units a match of the pattern can begin with (a character beyond the
// basic plane by its high surrogate), sorted, each once. A text holding none of
// them cannot match. This reads only as far into the pattern as its first item
// that cannot be empty, so it follows more patterns than RegexStartUnits: any
// repeats, ".", class escapes such as \d, "^", "$", \b and negated classes
// (which stand for any unit). nullopt when the pattern can match the empty
// text, may begin with any unit, or uses what the reading does not follow
// (look-arounds, back-references, inline options, letters whose other cases
// are not known here under ignoreCase).
std::optional<std::vector<char16_t>> RegexFirstUnits(std::u16string_view pattern, bool ignoreCase);

// While one lives, every Regex made on this thread searches the plain way,
// without start units, so that tests can hold the two ways against each other.
class RegexStartUnitsOff {
 public:
  RegexStartUnitsOff();
  ~RegexStartUnitsOff();
  RegexStartUnitsOff(const RegexStartUnitsOff&) = delete;
  RegexStartUnitsOff& operator=(const RegexStartUnitsOff&) = delete;

 private:
  bool previous_;
};

bool RegexStartUnitsAreOff();

}  // namespace zelvar
