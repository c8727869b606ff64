#include "settings/row_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/text.h"

namespace zelvar {
namespace {

struct FormatCase {
  std::u16string format;
  std::vector<FormatArg> args;
  std::optional<std::u16string> expected;  // nullopt: the format must be refused
};

TEST(RowFormat, ConversionsAndHostileFormats) {
  const std::u16string surrogatePair = u"a\U0001F600b";  // a, U+1F600 (two units), b
  const std::vector<FormatCase> cases = {
      {u"  %s:   %s", {u"1", u"text"}, u"  1:   text"},
      {u"", {}, u""},
      {u"plain", {u"unused"}, u"plain"},
      {u"100%%", {}, u"100%"},
      {u"%%s", {}, u"%s"},
      {u"%S|%s", {u"A", u"b"}, u"A|b"},
      {u"[%5s]", {u"ab"}, u"[   ab]"},
      {u"[%-5s]", {u"ab"}, u"[ab   ]"},
      {u"[%-10.3s]", {u"abcdef"}, u"[abc       ]"},
      {u"[%.0s]", {u"abc"}, u"[]"},
      {u"[%1s]", {u"abc"}, u"[abc]"},
      {u"[%.2s]", {surrogatePair}, u"[a]"},  // never half a surrogate pair
      {u"[%.3s]", {surrogatePair}, u"[a\U0001F600]"},
      {u"(%d～%d件)", {1, 108}, u"(1～108件)"},
      {u"(%d～%d)", {-1, 999}, u"(-1～999)"},
      {u"[%.3d|%5d|%-4d]", {7, -42, 3}, u"[007|  -42|3   ]"},
      {u"%d", {static_cast<long long>(-9223372036854775807LL - 1)}, u"-9223372036854775808"},
      // Refused: unknown or unsupported conversions, missing or mismatched arguments.
      {u"%n", {u"a"}, std::nullopt},
      {u"%p%s", {u"a", u"b"}, std::nullopt},
      {u"%x", {10}, std::nullopt},
      {u"%s%s%s", {u"a", u"b"}, std::nullopt},
      {u"%s", {}, std::nullopt},
      {u"%", {u"a"}, std::nullopt},
      {u"abc%", {}, std::nullopt},
      {u"%-", {u"a"}, std::nullopt},
      {u"%5", {u"a"}, std::nullopt},
      {u"%5.", {u"a"}, std::nullopt},
      {u"%*s", {5, u"a"}, std::nullopt},
      {u"%0:s", {u"a"}, std::nullopt},
      {u"%d", {u"text"}, std::nullopt},
      {u"%s", {5}, std::nullopt},
      {u"%1025s", {u"a"}, std::nullopt},
      {u"%.99999999999999999999999s", {u"a"}, std::nullopt},
      {u"%99999999999999999999999999s", {u"a"}, std::nullopt},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.format));
    EXPECT_EQ(FormatText(c.format, std::span<const FormatArg>(c.args)), c.expected);
  }
  // The largest accepted width pads exactly that far.
  EXPECT_EQ(FormatText(u"%1024s", {u"x"})->size(), 1024u);
}

TEST(RowFormat, MainScreenRowFallsBackOnlyWhenTheFormatCannotWork) {
  EXPECT_EQ(FormatMainScreenRow(u"  %s:   %s", u"a", u"copied"), u"  a:   copied");
  EXPECT_EQ(FormatMainScreenRow(u"%s) %s", u"C1", u"x"), u"C1) x");
  EXPECT_EQ(FormatMainScreenRow(u"%s only", u"a", u"x"), u"a only");  // surplus text argument ignored
  for (const char16_t* hostile : {u"%n%n%n", u"%s%s%s%s", u"%", u"%d %d", u"%99999s"}) {
    EXPECT_EQ(FormatMainScreenRow(hostile, u"a", u"copied"), u"  a:   copied") << Utf16ToUtf8(hostile);
  }
}

TEST(RowFormat, DialogAcceptsExactlyTwoTextConversions) {
  EXPECT_TRUE(IsValidMainScreenRowFormat(u"  %s:   %s"));
  EXPECT_TRUE(IsValidMainScreenRowFormat(u"%s%s"));
  EXPECT_TRUE(IsValidMainScreenRowFormat(u"%s: %s (100%%)"));
  EXPECT_FALSE(IsValidMainScreenRowFormat(u"%s"));
  EXPECT_FALSE(IsValidMainScreenRowFormat(u"%s %s %s"));
  EXPECT_FALSE(IsValidMainScreenRowFormat(u"%s %d"));
  EXPECT_FALSE(IsValidMainScreenRowFormat(u"%s %s %d"));
  EXPECT_FALSE(IsValidMainScreenRowFormat(u"%5s %s"));  // formats, but holds "%s" only once
  EXPECT_FALSE(IsValidMainScreenRowFormat(u"%s %s %"));
}

}  // namespace
}  // namespace zelvar
