#include "base/regex.h"

#include <gtest/gtest.h>

namespace zelvar {
namespace {

TEST(Regex, InvalidPatternIsTheProgramsOwnError) {
  for (auto bad : {u"(", u"[a-", u"a{2,1}", u"*x"}) {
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

}  // namespace
}  // namespace zelvar
