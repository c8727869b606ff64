// A pattern and a text (the input after its first byte, as UTF-16LE, split at
// the first NUL unit): the search that tries the pattern only where a match
// can begin must find exactly what the engine's own search finds, and fail in
// the same way; and a text the pattern matches must hold one of the units the
// reading of the pattern's start gives. The first byte's low bit asks to ignore case.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/regex.h"
#include "base/regex_prefilter.h"

namespace {

struct Outcome {
  bool error = false;
  bool matches = false;
  std::optional<zelvar::RegexMatch> first;
  std::optional<zelvar::RegexMatch> later;
};

bool Same(const std::optional<zelvar::RegexMatch>& a, const std::optional<zelvar::RegexMatch>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->position == b->position && a->length == b->length && a->groups == b->groups);
}

Outcome Run(const std::u16string& pattern, const std::u16string& text, bool ignoreCase, std::size_t start) {
  Outcome out;
  try {
    const zelvar::Regex regex(pattern, ignoreCase);
    out.matches = regex.IsMatch(text);
    out.first = regex.Search(text);
    out.later = regex.Search(text, start);
  } catch (const zelvar::RegexError&) {
    out.error = true;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool ignoreCase = (data[0] & 1) != 0;
  std::u16string units;
  for (std::size_t i = 1; i + 1 < size && units.size() < 512; i += 2)
    units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  const std::size_t split = units.find(u'\0');
  if (split == std::u16string::npos || split > 64) return 0;
  const std::u16string pattern = units.substr(0, split);
  const std::u16string text = units.substr(split + 1);
  const std::size_t start = text.size() / 2;

  const Outcome fast = Run(pattern, text, ignoreCase, start);
  Outcome plain;
  {
    const zelvar::RegexStartUnitsOff off;
    plain = Run(pattern, text, ignoreCase, start);
  }
  if (fast.error != plain.error) std::abort();
  if (fast.error) return 0;
  if (fast.matches != plain.matches || !Same(fast.first, plain.first) || !Same(fast.later, plain.later)) std::abort();
  if (plain.matches) {
    if (const auto starts = zelvar::RegexFirstUnits(pattern, ignoreCase)) {
      const bool held = std::any_of(text.begin(), text.end(), [&](char16_t u) {
        return std::binary_search(starts->begin(), starts->end(), u);
      });
      if (!held) std::abort();
    }
  }
  return 0;
}
