#include "common/text_utils.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"

namespace zelvar {
namespace {

using platform::sim::SimPlatform;

TEST(TextByteSize, CountsCodePage932BytesOrUnits) {
  SimPlatform p;
  struct Case {
    std::u16string_view text;
    std::size_t bytes, units;
  } cases[] = {
      {u"あいa", 5, 3}, {u"", 0, 0}, {u"ｱｲ", 2, 2},  // half-width katakana are one byte each
      {u"😀", 2, 2},                                  // not in the code page: a substitute byte per unit, never 0
      {u"é€¥", 3, 3},                                // none fits, and no look-alike stands in
      {u"①㈱", 4, 2},                                // vendor extensions are in the code page
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextByteSize(p.codePage, c.text, false), c.bytes);
    EXPECT_EQ(TextByteSize(p.codePage, c.text, true), c.units);
  }
}

TEST(DisplayLine, OneLineFormsOfText) {
  EXPECT_EQ(ToDisplayLine(u"a\r\nb\rc\nd\te&f"), u"a\\nb\\nc\\nd  e&&f");
  EXPECT_EQ(ToPlainOneLine(u"a\r\n&&b&c", true), u"a\\n&&b&c");
  EXPECT_EQ(ToPlainOneLine(u"a\r\n&&b", false), u"a\r\n&b");
}

TEST(WaitWithMessages, DeliversMessagesDuringTheWaitAcrossTickWrapAround) {
  SimPlatform p;
  p.clock.SetTick(0xFFFFFF00u);
  std::vector<int> seen;
  p.messages.PostAfter(100, [&] { seen.push_back(1); });
  p.messages.PostAfter(400, [&] {
    seen.push_back(2);
    WaitWithMessages(p, 50);  // a handler that waits again re-enters the pump
  });
  p.messages.PostAfter(420, [&] { seen.push_back(3); });
  p.messages.PostAfter(5000, [&] { seen.push_back(4); });
  const auto elapsed = WaitWithMessages(p, 1000);
  EXPECT_GE(elapsed, 1000u);
  EXPECT_LT(elapsed, 1100u);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p.messages.PendingCount(), 1u);
}

}  // namespace
}  // namespace zelvar
