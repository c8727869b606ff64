// The Linux conversion must count and write the same bytes as Windows: both
// builds are checked against one table taken from Windows' own conversion.
#include <gtest/gtest.h>

#include "fixtures/cp932_table.h"
#include "platform/sim/sim_platform.h"

namespace zelvar {
namespace {

TEST(Cp932, LinuxConversionMatchesWindowsTable) {
  platform::sim::IconvCodePage cp;
  for (const auto& c : fixtures::kCp932EncodeCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(cp.ToCp932(c.text), c.bytes);
    EXPECT_EQ(cp.Cp932ByteCount(c.text), c.byteCount);
    EXPECT_EQ(cp.FromCp932(c.bytes), c.decoded);
  }
  for (const auto& c : fixtures::kCp932DecodeCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(cp.FromCp932(c.bytes), c.text);
  }
}

}  // namespace
}  // namespace zelvar
