#include "base/date_time.h"

#include <gtest/gtest.h>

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
