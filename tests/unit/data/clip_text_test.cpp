#include "data/clip_text.h"

#include <gtest/gtest.h>

#include <random>

#include "base/regex.h"
#include "common/text_utils.h"
#include "data/clip_test_support.h"

namespace zelvar {
namespace {

using testing::Show;
using testing::SimWithSettings;

TEST(FitsInCodePage932, AgreesWithTheExactByteCountAroundEveryLimit) {
  SimWithSettings s;
  const std::u16string texts[] = {
      u"",        u"abc",         u"あいa",
      u"ｱｲ",      u"😀x",          u"é€",
      u"①㈱漢字", u"a\r\nb\tあ😀", std::u16string(300, u'字') + u"abc" + std::u16string(50, u'\xD83D')};
  for (const auto& text : texts) {
    const std::size_t exact = TextByteSize(s.platform.codePage, text, false);
    for (std::size_t limit = exact > 3 ? exact - 3 : 0; limit <= exact + 3; ++limit) {
      EXPECT_EQ(FitsInCodePage932(s.platform.codePage, text, limit), exact <= limit) << Show(text) << " " << limit;
    }
  }
}

TEST(ContainsText, FindsEveryPositionAcrossBlockBoundaries) {
  // The scan looks at eight units at a time: put the word at every offset.
  for (std::size_t at = 0; at < 40; ++at) {
    std::u16string text(40, u'.');
    text.replace(at, std::min<std::size_t>(3, 40 - at),
                 std::u16string(u"aBc").substr(0, std::min<std::size_t>(3, 40 - at)));
    const bool whole = at + 3 <= 40;
    EXPECT_EQ(ContainsText(text, u"aBc", false), whole) << at;
    EXPECT_EQ(ContainsText(text, u"abc", true), whole) << at;
    EXPECT_FALSE(ContainsText(text, u"abc", false)) << at;
  }
  EXPECT_TRUE(ContainsText(u"aaab", u"aab", false));  // a first-unit hit that fails does not hide the next
  EXPECT_TRUE(ContainsText(u"漢字かな交じり", u"かな", false));
}

TEST(MatchStartUnits, ReadsWhatAPatternCanBeginWith) {
  struct Case {
    std::u16string_view pattern;
    bool ignoreCase;
    bool read;  // whether the reading follows the pattern
    std::u16string_view may, mayNot;
  } cases[] = {
      {u"検索語\\s+N[a-z]+dle", false, true, u"x検", u"索語 Needle"},
      {u"nihon|日本|にほん", true, true, u"NIHON", u"iho 本"},
      {u"(?:ab|)c", false, true, u"c", u"b"},
      {u"\\bfoo", false, true, u"foo", u"oo"},
      {u"x{0}y", false, true, u"y", u"z"},
      {u"[\\-\\]a-c]z", false, true, u"]", u"z"},
      {u"k", true, true, u"\u212A", u"x"},  // the Kelvin sign is a k without case
      {u"ｎ", true, true, u"Ｎ", u"n"},
      {u"é", false, true, u"é", u"É"},
      {u"é", true, false, u"", u""},  // a case this reading does not know
      {u"😀", false, true, u"😀", u"x"},
      {u"a*", false, false, u"", u""},  // matches the empty text
      {u"a|", false, false, u"", u""},
      {u"^$", false, false, u"", u""},
      {u".", false, false, u"", u""},
      {u"\\d+", false, false, u"", u""},
      {u"[^a]", false, false, u"", u""},
      {u"(?i)a", false, false, u"", u""},
      {u"(a)\\1", false, false, u"", u""},
      {u"(?=a)a", false, false, u"", u""},
      {u"\\<abc", false, false, u"", u""},  // a word start, not "<"
      {u"\\'", false, false, u"", u""},
      {u"[\\<]x", false, true, u"<", u"x"},  // inside a class it is the sign
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Show(c.pattern));
    const auto starts = MatchStartUnits::Of(c.pattern, c.ignoreCase);
    ASSERT_EQ(starts.has_value(), c.read);
    if (!starts) continue;
    EXPECT_TRUE(starts->MayMatch(c.may));
    EXPECT_FALSE(starts->MayMatch(c.mayNot));
  }
}

// Under ignoreCase the engine folds the ends of a range, not the units
// between them: "[@-Z]" becomes "@" to "z" and takes "[", "_" and "`" too.
TEST(MatchStartUnits, ARangeUnderIgnoreCaseLetsThroughWhatTheEngineFoldsIntoIt) {
  const Regex re(u"[@-Z]", true);
  const auto starts = MatchStartUnits::Of(u"[@-Z]", true);
  for (const std::u16string_view text : {u"[", u"_", u"`", u"q"}) {
    SCOPED_TRACE(Show(text));
    ASSERT_TRUE(re.IsMatch(text));
    EXPECT_TRUE(!starts || starts->MayMatch(text));
  }
}

// Random patterns and texts against the real engine: whenever the expression
// matches a text, the reading must have let the text through.
TEST(MatchStartUnits, NeverRejectsATextTheExpressionMatches) {
  std::mt19937 random(20260115);
  auto pick = [&](const auto& options) { return options[random() % std::size(options)]; };
  const std::u16string_view literals[] = {u"a",  u"b", u"k", u"K", u"i", u"S",   u"あ",  u"ア",  u"日",  u"ｎ",
                                          u"Ｎ", u"-", u" ", u"x", u"1", u"\\.", u"\\-", u"\\n", u"\\t", u"\\]"};
  const std::u16string_view others[] = {u"\\d",   u"\\s",   u"\\w",  u"\\b",     u"\\B",   u"^",      u"$",    u".",
                                        u"[ab]",  u"[a-k]", u"[^a]", u"[あ-ん]", u"[k-s]", u"[\\d]",  u"[]a]", u"[a-]",
                                        u"[-あ]", u"\\A",   u"\\z",  u"é",       u"😀",     u"[ｎ-ｐ]",
                                        u"\\<",   u"\\>"};
  const std::u16string_view quantifiers[] = {u"", u"", u"", u"*", u"+", u"?", u"{0}", u"{1,2}", u"{0,}", u"*?", u"++"};
  std::function<std::u16string(int)> pattern = [&](int depth) -> std::u16string {
    std::u16string out;
    const int alternatives = random() % 4 == 0 ? 2 : 1;
    for (int a = 0; a < alternatives; ++a) {
      if (a > 0) out += u'|';
      const int items = 1 + static_cast<int>(random() % 3);
      for (int i = 0; i < items; ++i) {
        const unsigned kind = random() % 10;
        if (kind < 5) {
          out += pick(literals);
        } else if (kind < 8 || depth >= 2) {
          out += pick(others);
        } else {
          out += (random() % 2 ? u"(" : u"(?:") + pattern(depth + 1) + u")";
        }
        out += pick(quantifiers);
      }
    }
    return out;
  };
  const std::u16string_view units[] = {u"a",  u"b", u"k",  u"K",      u"i",      u"I",      u"s",      u"S",
                                       u"A",  u"B", u"あ", u"い",     u"ア",     u"日",     u"ｎ",     u"Ｎ",
                                       u"ｏ", u"é", u"É",  u"-",      u".",      u" ",      u"\n",     u"\t",
                                       u"]",  u"1", u"x",  u"\u0130", u"\u0131", u"\u212A", u"\u017F", u"😀"};
  std::vector<std::u16string> texts;
  for (int t = 0; t < 60; ++t) {
    std::u16string text;
    for (unsigned n = random() % 10; n > 0; --n) text += pick(units);
    texts.push_back(text);
  }
  int compiled = 0;
  int read = 0;
  for (int n = 0; n < 1500; ++n) {
    const std::u16string p = pattern(0);
    for (const bool ignoreCase : {false, true}) {
      std::optional<Regex> re;
      try {
        re.emplace(p, ignoreCase);
      } catch (const RegexError&) {
        continue;
      }
      ++compiled;
      const auto starts = MatchStartUnits::Of(p, ignoreCase);
      if (!starts) continue;
      ++read;
      for (const auto& text : texts) {
        if (re->IsMatch(text)) {
          EXPECT_TRUE(starts->MayMatch(text)) << Show(p) << (ignoreCase ? " (ignoring case) " : " ") << Show(text);
        }
      }
    }
  }
  // The reading must follow a good part of them, or this test would prove little.
  EXPECT_GT(read, compiled / 4) << read << " of " << compiled;
}

}  // namespace
}  // namespace zelvar
