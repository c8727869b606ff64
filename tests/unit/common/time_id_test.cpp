#include "common/time_id.h"

#include <gtest/gtest.h>

#include <set>

#include "base/text.h"
#include "platform/sim/sim_platform.h"

namespace zelvar {
namespace {

TEST(TimeId, NextMillisecondCarriesAcrossEveryField) {
  struct Case {
    LocalTime from, to;
  };
  const Case cases[] = {
      {{2026, 1, 15, 9, 30, 0, 41}, {2026, 1, 15, 9, 30, 0, 42}},
      {{2026, 1, 15, 9, 30, 59, 999}, {2026, 1, 15, 9, 31, 0, 0}},
      {{2026, 1, 15, 23, 59, 59, 999}, {2026, 1, 16, 0, 0, 0, 0}},
      {{2024, 2, 28, 23, 59, 59, 999}, {2024, 2, 29, 0, 0, 0, 0}},  // a leap year
      {{2026, 2, 28, 23, 59, 59, 999}, {2026, 3, 1, 0, 0, 0, 0}},
      {{2026, 4, 30, 23, 59, 59, 999}, {2026, 5, 1, 0, 0, 0, 0}},
      {{2026, 12, 31, 23, 59, 59, 999}, {2027, 1, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(FormatDateTime(kTimeIdFormat, c.from)));
    EXPECT_EQ(NextMillisecond(c.from), c.to);
  }
}

// Many entries made at one instant, or after the clock was set back, still
// get identifiers of their own.
TEST(TimeId, EveryIdentifierDiffersFromThoseTaken) {
  platform::sim::SimClock clock;
  clock.SetNow({2026, 1, 15, 9, 30, 59, 998});
  std::set<std::u16string> taken;
  for (int i = 0; i < 5; ++i)
    taken.insert(NewTimeId(clock, [&](std::u16string_view id) { return taken.contains(std::u16string(id)); }));
  EXPECT_EQ(taken, (std::set<std::u16string>{u"260115093059998", u"260115093059999", u"260115093100000",
                                             u"260115093100001", u"260115093100002"}));
  clock.Advance(1000);
  EXPECT_EQ(NewTimeId(clock, [](std::u16string_view) { return false; }), u"260115093100998");
}

}  // namespace
}  // namespace zelvar
