#include "fixtures/cp932_table.h"
#include "win32_test_support.h"

namespace zelvar::platform::win32 {
namespace {

using testing::Show;

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (!text.empty()) text += ' ';
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

TEST(Win32CodePage, EncodesCountsAndDecodesLikeTheTable) {
  Win32CodePage codePage;
  for (const fixtures::Cp932EncodeCase& c : fixtures::kCp932EncodeCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Hex(codePage.ToCp932(c.text)), Hex(c.bytes));
    EXPECT_EQ(codePage.Cp932ByteCount(c.text), c.byteCount);
    const std::u16string decoded = codePage.FromCp932(c.bytes);
    EXPECT_EQ(decoded, c.decoded) << Show(decoded);
  }
}

TEST(Win32CodePage, DecodesUnusualAndMalformedBytesLikeTheTable) {
  Win32CodePage codePage;
  for (const fixtures::Cp932DecodeCase& c : fixtures::kCp932DecodeCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(codePage.FromCp932(c.bytes), c.text) << Show(codePage.FromCp932(c.bytes));
  }
}

TEST(Win32CodePage, LongTextIsCountedWhole) {
  Win32CodePage codePage;
  std::u16string text;
  for (int i = 0; i < 100000; ++i) text += u"a漢\U0001F600";
  EXPECT_EQ(codePage.Cp932ByteCount(text), 500000u);
  EXPECT_EQ(codePage.ToCp932(text).size(), 500000u);
}

TEST(Win32CodePage, SystemCodePageDecodesShiftJisUnderTheJapaneseLocale) {
  if (::GetACP() != 932) {
    GTEST_SKIP() << "the system code page is " << ::GetACP() << "; run with the ja_JP.UTF-8 locale";
  }
  Win32CodePage codePage;
  EXPECT_EQ(codePage.FromSystemCodePage("\x82\xA0\x8A\xBF" "a\xB1"), u"あ漢aｱ");
  EXPECT_EQ(codePage.FromSystemCodePage(""), u"");
}

}  // namespace
}  // namespace zelvar::platform::win32
