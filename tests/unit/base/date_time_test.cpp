#include "base/date_time.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace zelvar {
namespace {

TEST(DateTime, FormatsTheProgramsPatterns) {
  const LocalTime t{2024, 3, 7, 5, 4, 9, 42};
  struct Case {
    std::u16string_view pattern, expected;
  } cases[] = {
      {u"yyyy/mm/dd hh:nn:ss", u"2024/03/07 05:04:09"},
      {u"yymmddhhnnsszzz", u"240307050409042"},
      {u"yyyymmdd_hhnnsszzz", u"20240307_050409042"},
      {u"yyyy'年'M'月'd'日'", u"2024年3月7日"},
      {u"H:mm:ss", u"5:04:09"},  // "mm" after the hour is minutes
      {u"\"ymd\"yyyy", u"ymd2024"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime(c.pattern, t), c.expected) << std::string(c.pattern.begin(), c.pattern.end());
}

TEST(DateTime, FormatsNamesHalfDaysErasAndComposites) {
  const LocalTime morning{2025, 1, 15, 9, 30, 45, 7};  // a Wednesday
  const LocalTime afternoon{2025, 1, 15, 15, 5, 0, 0};
  struct Case {
    LocalTime time;
    std::u16string_view pattern, expected;
  } cases[] = {
      {morning, u"aaa aaaa ddd dddd", u"水 水曜日 水 水曜日"},
      {{2025, 1, 19, 0, 0, 0, 0}, u"AAA", u"日"},
      {morning, u"mmm mmmm", u"1月 1月"},
      {{2025, 12, 1, 0, 0, 0, 0}, u"mmmm", u"12月"},
      // The 12-hour clock wherever the half-day stands in the pattern.
      {morning, u"ampm h:nn", u"午前 9:30"},
      {afternoon, u"ampmhh時nn分", u"午後03時05分"},
      {afternoon, u"hh:nn am/pm|AM/PM|Am/Pm|a/p|A/P", u"03:05 pm|PM|Pm|p|P"},
      {morning, u"hh:nn am/pm|a/p", u"09:30 am|a"},
      {{2025, 1, 15, 0, 10, 0, 0}, u"h am/pm", u"12 am"},
      {{2025, 1, 15, 12, 0, 0, 0}, u"h ampm", u"12 午後"},
      {afternoon, u"hh:nn", u"15:05"},
      {afternoon, u"'am/pm' hh", u"am/pm 15"},
      // "m" after the hour is minutes until another letter comes.
      {afternoon, u"h時mm分 yyyymm", u"15時05分 202501"},
      // Eras change on their first day; before the first era the plain year.
      {morning, u"g e gg ee ggg", u"令 7 令和 07 令和"},
      {{2019, 4, 30, 0, 0, 0, 0}, u"gge", u"平成31"},
      {{2019, 5, 1, 0, 0, 0, 0}, u"ggee", u"令和01"},
      {{1989, 1, 7, 0, 0, 0, 0}, u"gge", u"昭和64"},
      {{1989, 1, 8, 0, 0, 0, 0}, u"gge", u"平成1"},
      {{1926, 12, 24, 0, 0, 0, 0}, u"gge", u"大正15"},
      {{1912, 7, 29, 0, 0, 0, 0}, u"gge", u"明治45"},
      {{1867, 12, 31, 0, 0, 0, 0}, u"[gg]e", u"[]1867"},
      // The program-wide formats behind the composites.
      {morning, u"c", u"2025/01/15 9:30:45"},
      {{2025, 1, 15, 0, 0, 0, 0}, u"c", u"2025/01/15"},
      {morning, u"t|tt|ddddd|dddddd", u"9:30:45|9:30:45|2025/01/15|2025年1月15日"},
      // Letters that name nothing, quotes and a lone "a" are copied.
      {morning, u"a aa 'aaa' \"c\" 'open", u"a aa aaa c open"},
      {morning, u"xqwbfy", u"xqwbf25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.pattern));
    EXPECT_EQ(Utf16ToUtf8(FormatDateTime(c.pattern, c.time)), Utf16ToUtf8(c.expected));
  }
}

TEST(DateTime, ParsesStampsAndRejectsGarbage) {
  auto t = ParseDateTime(u"2024/03/07 05:04:09");
  ASSERT_TRUE(t);
  EXPECT_EQ(*t, (LocalTime{2024, 3, 7, 5, 4, 9, 0}));
  auto dateOnly = ParseDateTime(u"2024/1/5");
  ASSERT_TRUE(dateOnly);
  EXPECT_EQ(dateOnly->day, 5);
  EXPECT_EQ(dateOnly->hour, 0);
  for (const auto* bad :
       {u"", u"メモ", u"2024-03-07", u"2024/02/30 10:00:00", u"2024/03/07 25:00:00", u"2024/03/07 10:00:00x"})
    EXPECT_FALSE(ParseDateTime(bad));
}

TEST(DateTime, SerialRoundTripsAndOrders) {
  const LocalTime a{2023, 12, 31, 23, 59, 59, 999};
  const LocalTime b{2024, 1, 1, 0, 0, 0, 0};
  EXPECT_LT(ToSerial(a), ToSerial(b));
  EXPECT_EQ(FromSerial(ToSerial(a)), a);
  EXPECT_DOUBLE_EQ(ToSerial(LocalTime{1899, 12, 30, 0, 0, 0, 0}), 0.0);
  EXPECT_EQ(FromSerial(ToSerial(b) - 1.0).day, 31);
}

}  // namespace
}  // namespace zelvar
