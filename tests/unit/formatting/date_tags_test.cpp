#include "formatting/date_tags.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "base/text.h"

namespace zelvar {
namespace {

constexpr LocalTime kStamp{2025, 1, 15, 9, 30, 45, 0};  // a Wednesday

TEST(DateTags, ExpandsTagsWithTheirOffsets) {
  struct Case {
    std::u16string_view text;
    LocalTime date;
    std::u16string_view expected;
  } cases[] = {
      {u"<$ZLV_HDATE>yyyy年mm月dd日 hh時nn分ss秒</ZLV_HDATE>", kStamp, u"2025年01月15日 09時30分45秒"},
      {u"<$ZLV_HDATE>yyyy年mm月dd日(aaa曜日)</ZLV_HDATE>", kStamp, u"2025年01月15日(水曜日)"},
      {u"<$ZLV_HDATE>gggee年mm月dd日</ZLV_HDATE>", kStamp, u"令和07年01月15日"},
      {u"<$ZLV_HDATE>ampmhh時nn分</ZLV_HDATE>", kStamp, u"午前09時30分"},
      {u"<$ZLV_HDATE><$ZLV_INCDAY>-1</ZLV_INCDAY>yyyy年mm月dd日(aaa曜日)</ZLV_HDATE>", kStamp,
       u"2025年01月14日(火曜日)"},
      // Each unit, carrying into the next larger one.
      {u"<$ZLV_HDATE><$ZLV_INCSEC>20</ZLV_INCSEC>hh:nn:ss</ZLV_HDATE>", kStamp, u"09:31:05"},
      {u"<$ZLV_HDATE><$ZLV_INCMIN>-31</ZLV_INCMIN>hh:nn</ZLV_HDATE>", kStamp, u"08:59"},
      {u"<$ZLV_HDATE><$ZLV_INCHOUR>15</ZLV_INCHOUR>yyyy/mm/dd hh:nn</ZLV_HDATE>", kStamp, u"2025/01/16 00:30"},
      {u"<$ZLV_HDATE><$ZLV_INCDAY>-15</ZLV_INCDAY>yyyy/mm/dd</ZLV_HDATE>", kStamp, u"2024/12/31"},
      {u"<$ZLV_HDATE><$ZLV_INCMON>-1</ZLV_INCMON>yyyy/mm/dd</ZLV_HDATE>", kStamp, u"2024/12/15"},
      {u"<$ZLV_HDATE><$ZLV_INCYEAR>3</ZLV_INCYEAR>yyyy/mm/dd</ZLV_HDATE>", kStamp, u"2028/01/15"},
      // Calendar months keep the day, or take the last day of a shorter month.
      {u"<$ZLV_HDATE><$ZLV_INCMON>1</ZLV_INCMON>yyyy-mm-dd</ZLV_HDATE>", {2025, 1, 31, 0, 0, 0, 0}, u"2025-02-28"},
      {u"<$ZLV_HDATE><$ZLV_INCYEAR>1</ZLV_INCYEAR>yyyy-mm-dd</ZLV_HDATE>", {2024, 2, 29, 0, 0, 0, 0}, u"2025-02-28"},
      // Days go before months, whatever the order written.
      {u"<$ZLV_HDATE><$ZLV_INCMON>1</ZLV_INCMON><$ZLV_INCDAY>1</ZLV_INCDAY>mm-dd</ZLV_HDATE>",
       {2025, 1, 30, 0, 0, 0, 0},
       u"02-28"},
      // A sign or leading zeros are still a number, and the offset tag leaves nothing behind.
      {u"<$ZLV_HDATE><$ZLV_INCDAY>+1</ZLV_INCDAY>dd</ZLV_HDATE>", kStamp, u"16"},
      {u"<$ZLV_HDATE><$ZLV_INCDAY>01</ZLV_INCDAY>dd</ZLV_HDATE>", kStamp, u"16"},
      // Identical and different tags in one text; letters outside the tags stay as they are.
      {u"yyyy <$ZLV_HDATE>dd</ZLV_HDATE>, <$ZLV_HDATE>dd</ZLV_HDATE>; <$ZLV_HDATE>mm</ZLV_HDATE> dd", kStamp,
       u"yyyy 15, 15; 01 dd"},
      {u"ampm hh:nn", kStamp, u"ampm hh:nn"},
      // Tags that do not close, or close before they open, end the expansion there.
      {u"<$ZLV_HDATE>yyyy", kStamp, u"<$ZLV_HDATE>yyyy"},
      {u"</ZLV_HDATE>x<$ZLV_HDATE>yyyy</ZLV_HDATE> <$ZLV_HDATE>dd", kStamp, u"</ZLV_HDATE>x2025 <$ZLV_HDATE>dd"},
      // Tag names are matched in their exact case.
      {u"<$zlv_hdate>yyyy</zlv_hdate>", kStamp, u"<$zlv_hdate>yyyy</zlv_hdate>"},
      // A format that prints a tag gives that text; it is not expanded again.
      {u"<$ZLV_HDATE>'<$ZLV_HDATE>yyyy</ZLV_HDATE'>'</ZLV_HDATE>", kStamp, u"<$ZLV_HDATE>yyyy</ZLV_HDATE>"},
      // The first and the last moment the calendar holds.
      {u"<$ZLV_HDATE><$ZLV_INCYEAR>7974</ZLV_INCYEAR>yyyy/mm/dd</ZLV_HDATE>", kStamp, u"9999/01/15"},
      {u"<$ZLV_HDATE><$ZLV_INCSEC>-1</ZLV_INCSEC>yyyy/mm/dd hh:nn:ss</ZLV_HDATE>",
       {1, 1, 1, 0, 0, 1, 0},
       u"0001/01/01 00:00:00"},
      {u"", kStamp, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.text));
    EXPECT_EQ(Utf16ToUtf8(FormatTextDate(c.text, c.date)), Utf16ToUtf8(c.expected));
  }
}

TEST(DateTags, RefusesOffsetsThatAreNoNumberOrLeaveTheCalendar) {
  struct Case {
    std::u16string_view text, message;
  } cases[] = {
      {u"<$ZLV_HDATE><$ZLV_INCDAY>x</ZLV_INCDAY>yyyy</ZLV_HDATE>",
       u"<$ZLV_INCDAY></ZLV_INCDAY>タグの中には数値を入力してください"},
      {u"<$ZLV_HDATE><$ZLV_INCSEC></ZLV_INCSEC>ss</ZLV_HDATE>",
       u"<$ZLV_INCSEC></ZLV_INCSEC>タグの中には数値を入力してください"},
      {u"<$ZLV_HDATE><$ZLV_INCMON>1.5</ZLV_INCMON>mm</ZLV_HDATE>",
       u"<$ZLV_INCMON></ZLV_INCMON>タグの中には数値を入力してください"},
      {u"<$ZLV_HDATE></ZLV_INCMIN>1<$ZLV_INCMIN>nn</ZLV_HDATE>",
       u"<$ZLV_INCMIN></ZLV_INCMIN>タグの中には数値を入力してください"},
      {u"<$ZLV_HDATE><$ZLV_INCHOUR>2147483648</ZLV_INCHOUR>hh</ZLV_HDATE>",
       u"<$ZLV_INCHOUR></ZLV_INCHOUR>タグの中には数値を入力してください"},
      // A good tag first does not let a bad one later pass.
      {u"<$ZLV_HDATE>dd</ZLV_HDATE><$ZLV_HDATE><$ZLV_INCYEAR> 1</ZLV_INCYEAR>yyyy</ZLV_HDATE>",
       u"<$ZLV_INCYEAR></ZLV_INCYEAR>タグの中には数値を入力してください"},
      {u"<$ZLV_HDATE><$ZLV_INCYEAR>7975</ZLV_INCYEAR>yyyy</ZLV_HDATE>",
       u"日付タグで計算した日時が扱える範囲（1年1月1日～9999年12月31日）を超えています"},
      {u"<$ZLV_HDATE><$ZLV_INCDAY>-2147483648</ZLV_INCDAY>yyyy</ZLV_HDATE>",
       u"日付タグで計算した日時が扱える範囲（1年1月1日～9999年12月31日）を超えています"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.text));
    try {
      FormatTextDate(c.text, kStamp);
      ADD_FAILURE() << "no error";
    } catch (const ZelvarError& e) {
      EXPECT_EQ(Utf16ToUtf8(e.message()), Utf16ToUtf8(c.message));
    }
  }
}

}  // namespace
}  // namespace zelvar
