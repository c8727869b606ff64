#include "base/regex.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "base/regex_prefilter.h"
#include "base/text.h"

namespace zelvar {
namespace {

TEST(Regex, InvalidPatternIsTheProgramsOwnError) {
  for (const auto* bad : {u"(", u"[a-", u"a{2,1}", u"*x"}) {
    try {
      Regex re(bad);
      FAIL() << "accepted an invalid pattern";
    } catch (const RegexError& e) {
      EXPECT_FALSE(e.message().empty());
    }
  }
}

TEST(Regex, PathologicalPatternOnLargeTextFailsInsteadOfHanging) {
  const std::u16string text(1 << 20, u'a');  // 1 MB of "a", no "b": catastrophic back-tracking
  Regex re(u"(a+)+b");
  EXPECT_THROW(re.IsMatch(text), RegexError);
  Regex fine(u"a{3}$");
  EXPECT_TRUE(fine.IsMatch(text));
}

TEST(Regex, PositionsAreUtf16UnitsAcrossSurrogatePairs) {
  const std::u16string text = u"😀x漢字😀y";
  Regex re(u"漢(.)😀(y)");
  auto m = re.Search(text);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->position, 3u);
  EXPECT_EQ(m->length, 5u);
  ASSERT_EQ(m->groups.size(), 2u);
  EXPECT_EQ(*m->groups[0], u"字");
  auto next = Regex(u"[xy]").Search(text, 3);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->position, 7u);
  auto lookbehind = Regex(u"(?<=x)漢").Search(text, 3);  // text before `start` is still seen
  ASSERT_TRUE(lookbehind);
  EXPECT_EQ(lookbehind->position, 3u);
}

TEST(Regex, ReplaceCaseAndOptionalGroups) {
  EXPECT_EQ(Regex(u"(\\d+)").Replace(u"a1b22", u"<$1>"), u"a<1>b<22>");
  EXPECT_EQ(Regex(u"\\d").Replace(u"a1b2", u"#", false), u"a#b2");
  EXPECT_TRUE(Regex(u"abc", true).IsMatch(u"xABCx"));
  EXPECT_FALSE(Regex(u"abc").IsMatch(u"xABCx"));
  auto m = Regex(u"a(z)?").Search(u"a");
  ASSERT_TRUE(m);
  ASSERT_EQ(m->groups.size(), 1u);
  EXPECT_FALSE(m->groups[0].has_value());
}

// Lists of patterns the user keeps (exclusion patterns, watched windows) see
// the text as one: "^" and "$" at its ends only, "." never across a line break.
TEST(Regex, WholeTextAnchorsAtTheEndsAndDotStopsAtLineBreaks) {
  struct Case {
    const char16_t* pattern;
    const char16_t* text;
    bool each, wholeText;
  };
  const Case cases[] = {
      {u"^b", u"a\r\nb", true, false},    {u"a$", u"a\r\nb", true, false},
      {u"b$", u"a\nb\n", true, false},  // not before a final line break either
      {u"a.b", u"a\nb", true, false},     {u"a.b", u"a\rb", true, false},
      {u"^a.c$", u"abc", true, true},     {u"^\\s+$", u"   ", true, true},
      {u"^\\s+$", u" \r\n ", true, true},  // a class still takes line breaks
      {u"(?m)^b", u"a\nb", true, true},    // the pattern may ask for lines
      {u"(?s)a.b", u"a\nb", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.pattern) + " on " + Utf16ToUtf8(c.text));
    EXPECT_EQ(Regex(c.pattern).IsMatch(c.text), c.each);
    EXPECT_EQ(Regex(c.pattern, false, RegexLines::WholeText).IsMatch(c.text), c.wholeText);
    EXPECT_EQ(Regex(c.pattern, false, RegexLines::WholeText).Search(c.text).has_value(), c.wholeText);
  }
}

// The start units must leave every result as the plain search gives it.
void ExpectSameAsPlain(std::u16string_view pattern, bool icase, const std::vector<std::u16string>& texts) {
  const Regex scanned(pattern, icase);
  const Regex plain = [&] {
    const RegexStartUnitsOff off;
    return Regex(pattern, icase);
  }();
  for (const auto& text : texts) {
    const std::string where =
        "pattern " + Utf16ToUtf8(pattern) + (icase ? " (icase)" : "") + " text " + Utf16ToUtf8(text);
    ASSERT_EQ(scanned.IsMatch(text), plain.IsMatch(text)) << where;
    for (std::size_t start = 0; start <= text.size(); ++start) {
      const auto a = scanned.Search(text, start);
      const auto b = plain.Search(text, start);
      ASSERT_EQ(a.has_value(), b.has_value()) << where << " from " << start;
      if (!a) continue;
      ASSERT_EQ(a->position, b->position) << where << " from " << start;
      ASSERT_EQ(a->length, b->length) << where << " from " << start;
      ASSERT_EQ(a->groups, b->groups) << where << " from " << start;
    }
  }
}

TEST(Regex, StartUnitsAreReadOnlyFromWhatIsFullyUnderstood) {
  struct Case {
    std::u16string_view pattern;
    bool icase;
    std::u16string_view in;   // units that must be start units
    std::u16string_view out;  // units that must not
  };
  const Case scanned[] = {
      {u"(検索語|けんさくご|ケンサクゴ|kensakugo|ｋｅｎｓａｋｕｇｏ)", false, u"検けケkｋ", u"Kｅe語Ｋ"},
      {u"(検索語|けんさくご|ケンサクゴ|kensakugo|ｋｅｎｓａｋｕｇｏ)", true, u"検けケkKｋＫ\u212A", u"eEｅ"},
      {u"(?:(?:[あ-う]x?|\\(y)|\\\\)z", false, u"あいう(\\", u"えxyz"},
      {u"[a-c\\]-]|😀|\\.", false, u"abc]-.\xD83D", u"d\xDE00\\"},
      {u"[ｂ-ｄ]|i", true, u"ｂｃｄＢＣＤiI\u0130\u0131", u"ａｅ"},
      // A "-" first in a class begins a range: "-" to "ん" holds every letter.
      {u"😀|[--ん]", false, u"-.bzあん\xD83D", u"ア\xDE00"},
      {u"[---]|[-a]|[a-]", false, u"-a", u".,"},
  };
  for (const auto& c : scanned) {
    const auto starts = RegexStartUnits::Of(c.pattern, c.icase);
    ASSERT_TRUE(starts.has_value()) << Utf16ToUtf8(c.pattern);
    for (char16_t u : c.in) EXPECT_TRUE(starts->Contains(u)) << Utf16ToUtf8(c.pattern) << " " << int(u);
    for (char16_t u : c.out) EXPECT_FALSE(starts->Contains(u)) << Utf16ToUtf8(c.pattern) << " " << int(u);
  }
  // Each of these could begin a match somewhere a literal reading would not
  // expect, or could cost an attempt too much: the search stays the plain one.
  const std::pair<std::u16string_view, bool> plain[] = {
      {u"\\<abc", false},
      {u"\\>x", false},
      {u"\\`x", false},
      {u"\\'x", false},
      {u"\\bk", false},
      {u"^a", false},
      {u"a?b", false},
      {u"(a|)b", false},
      {u"a|b*", false},
      {u".x", false},
      {u"\\dx", false},
      {u"\\x41", false},
      {u"(?=a)a", false},
      {u"(?i)a", false},
      {u"(a)\\1", false},
      {u"a+", false},
      {u"a{2}", false},
      {u"[^a]", false},
      {u"[[:alpha:]]", false},
      {u"é", true},
      {u"[A-Z]", true},
      {u"😀", true},
      {u"(?:a?)b", false},
      {u"a(?<=a)", false},
      {u"(?:a|a)(?:a|a)(?:a|a)(?:a|a)(?:a|a)(?:a|a)(?:a|a)(?:a|a)(?:a|a)(?:a|a)(?:a|a)(?:a|a)(?:a|a)(?:a|a)b", false},
  };
  for (const auto& [pattern, icase] : plain) EXPECT_FALSE(RegexStartUnits::Of(pattern, icase)) << Utf16ToUtf8(pattern);
  const std::u16string deep = std::u16string(200, u'(') + u"a" + std::u16string(200, u')');
  EXPECT_FALSE(RegexStartUnits::Of(deep, false));
  EXPECT_TRUE(RegexStartUnits::Of(u"é", false));
  EXPECT_TRUE(RegexStartUnits::Of(u"𠮷", true));  // ideographs beyond the basic plane have no case
}

TEST(Regex, SearchWithStartUnitsFindsWhatThePlainSearchFinds) {
  const std::vector<std::u16string> texts = {
      u"",
      u"検索語とけんさくごとケンサクゴ",
      u"KENSAKUGO kensakugo ｋｅｎｓａｋｕｇｏ ＫＥＮＳＡＫＵＧＯ \u212Aensakugo",
      u"\u212Aelvin İi ı ſs Ss",
      u"😀x漢字😀y\xD83D",
      u"a(b)c[d]e.f\\g|h ]-",
      u"あいうえお xyz あx(yz",
      u"ｂｃＤｄ bcd BCD",
  };
  const std::pair<std::u16string_view, bool> patterns[] = {
      {u"(検索語|けんさくご|ケンサクゴ|kensakugo|ｋｅｎｓａｋｕｇｏ)", false},
      {u"(検索語|けんさくご|ケンサクゴ|kensakugo|ｋｅｎｓａｋｕｇｏ)", true},
      {u"(?:(?:[あ-う]x?|\\(y)|\\\\)z?", false},
      {u"((あ)(い)?|(う))(え)?", false},
      {u"[a-c\\]-]|😀|\\.", false},
      {u"😀(.)", false},
      {u"[ｂ-ｄ]|i|s|k", true},
      {u"[!-/a-c]+", true},
      {u"\\<abc|\\<b", false},
      {u"\\bk|i?s", true},
      {u"(?:a|a)(?:a|a)(?:a|a)(?:a|a)(?:a|a)(?:a|a)(?:a|a)(?:a|a)(?:a|a)(?:a|a)(?:a|a)b", false},
  };
  for (const auto& [pattern, icase] : patterns) ExpectSameAsPlain(pattern, icase, texts);
}

// Random patterns of the understood kind over small alphabets, where start
// units are dense and matches overlap.
TEST(Regex, RandomPatternsWithStartUnitsFindWhatThePlainSearchFinds) {
  std::mt19937 random(20261213);
  const std::u16string alphabets[] = {u"あいアイ", u"abABkK", u"ａｂＡＢ", u"a😀あ"};
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int withStartUnits = 0;
  constexpr int kCases = 2000;
  for (int n = 0; n < kCases; ++n) {
    const std::u16string& letters = alphabets[pick(4)];
    auto letter = [&] {
      auto i = static_cast<std::size_t>(pick(static_cast<int>(letters.size())));
      if (IsLowSurrogate(letters[i])) --i;
      return IsHighSurrogate(letters[i]) ? letters.substr(i, 2) : letters.substr(i, 1);
    };
    std::function<std::u16string(int)> alternation = [&](int depth) {
      std::u16string out;
      const int branches = 1 + pick(3);
      for (int b = 0; b < branches; ++b) {
        if (b > 0) out += u'|';
        const int items = 1 + pick(3);
        for (int i = 0; i < items; ++i) {
          const int kind = pick(depth < 2 ? 5 : 3);
          if (kind <= 1) {
            out += letter();
          } else if (kind == 2) {
            std::u16string a = letter();
            std::u16string z = letter();
            if (a.size() == 1 && z.size() == 1 && pick(2) == 0) {
              out += u"[" + std::min(a, z) + u"-" + std::max(a, z) + u"]";
            } else {
              out += u"[" + (a.size() == 1 ? a : u"x") + (z.size() == 1 ? z : u"y") + u"]";
            }
          } else {
            out += (kind == 3 ? u"(" : u"(?:") + alternation(depth + 1) + u")";
          }
          if (pick(5) == 0) out += u'?';
        }
      }
      return out;
    };
    const std::u16string pattern = alternation(0);
    const bool icase = pick(2) == 0;
    try {
      if (RegexStartUnits::Of(pattern, icase)) ++withStartUnits;
      std::vector<std::u16string> texts;
      for (int t = 0; t < 3; ++t) {
        std::u16string text;
        const int length = pick(10);
        for (int i = 0; i < length; ++i) text += letter();
        texts.push_back(text);
      }
      ExpectSameAsPlain(pattern, icase, texts);
    } catch (const RegexError&) {
      // a range the engine rejects under ignoreCase; the plain Regex rejects it too
      const RegexStartUnitsOff off;
      EXPECT_THROW(Regex(pattern, icase), RegexError);
    }
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(withStartUnits, kCases / 3);  // most cases went through the start units
}

}  // namespace
}  // namespace zelvar
