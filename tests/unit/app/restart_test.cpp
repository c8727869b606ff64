#include "app/restart.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/sim/sim_platform.h"

namespace zelvar {
namespace {

using platform::sim::SimPlatform;

// The simulated platform whose clock lets the old copy act while the new one
// sleeps: `atMs` runs once the new copy has slept that long in all.
class PlatformWithOldCopy : public platform::ForwardingPlatform {
 public:
  PlatformWithOldCopy() : ForwardingPlatform(sim) {}  // only bound here; `sim` is made before any use

  class OldCopyClock : public platform::IClock {
   public:
    explicit OldCopyClock(PlatformWithOldCopy& owner) : owner_(owner) {}
    std::uint32_t TickCount() override { return owner_.sim.clock.TickCount(); }
    LocalTime Now() override { return owner_.sim.clock.Now(); }
    void Sleep(std::uint32_t ms) override {
      owner_.sim.clock.Sleep(ms);
      owner_.slept += ms;
      if (owner_.oldCopyEndsAtMs && owner_.slept >= *owner_.oldCopyEndsAtMs) {
        owner_.oldCopyEndsAtMs.reset();
        owner_.sim.files.DeleteFile(kRestartMarkerFile);
      }
    }

   private:
    PlatformWithOldCopy& owner_;
  };

  platform::IClock& Clock() override { return clock_; }

  SimPlatform sim;
  OldCopyClock clock_{*this};
  std::uint32_t slept = 0;
  // When the old copy deletes the marker, measured in the new copy's sleep.
  std::optional<std::uint32_t> oldCopyEndsAtMs;
};

TEST(RestartWait, NewCopyWaitsForTheMarkerToGoInHalfSecondSteps) {
  struct Case {
    std::optional<std::uint32_t> oldCopyEndsAtMs;  // nullopt: the marker stays
    bool proceeds;
    std::uint32_t waitedMs;
  };
  const Case cases[] = {
      {0, true, 0},    // gone before the first check
      {1, true, 500},  // gone during the first wait
      {1200, true, 1500},
      {19500, true, 19500},   // seen gone at the 40th check
      {19501, false, 19500},  // still there at the 40th check: about 20 seconds
      {std::nullopt, false, 19500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.oldCopyEndsAtMs ? std::to_string(*c.oldCopyEndsAtMs) : "never");
    PlatformWithOldCopy p;
    if (!c.oldCopyEndsAtMs || *c.oldCopyEndsAtMs > 0) {
      p.sim.files.WriteFile(kRestartMarkerFile, {});
      p.oldCopyEndsAtMs = c.oldCopyEndsAtMs;
    }
    EXPECT_EQ(WaitForPreviousCopy(p, true), c.proceeds);
    EXPECT_EQ(p.slept, c.waitedMs);
    // A marker the wait gave up on is deleted too, so the next restart does not wait for nothing.
    EXPECT_FALSE(p.sim.files.FileExists(u"C:\\Zelvar\\zelvar.tmp"));
    if (c.proceeds) {
      EXPECT_TRUE(p.sim.boxes.Shown().empty());
    } else {
      ASSERT_EQ(p.sim.boxes.Shown().size(), 1u);
      EXPECT_EQ(p.sim.boxes.Shown()[0].text, u"Reboot Error");
      EXPECT_EQ(p.sim.boxes.Shown()[0].icon, platform::MessageBoxIcon::Error);
    }
  }
}

TEST(RestartWait, AnOrdinaryStartNeverWaitsButRemovesAStaleMarker) {
  PlatformWithOldCopy p;
  p.sim.files.WriteFile(u"C:\\Zelvar\\zelvar.tmp", {});
  EXPECT_TRUE(WaitForPreviousCopy(p, false));
  EXPECT_EQ(p.slept, 0u);
  EXPECT_FALSE(p.sim.files.FileExists(kRestartMarkerFile));

  // A marker that cannot be deleted does not stop the start.
  p.sim.files.WriteFile(kRestartMarkerFile, {});
  p.sim.files.FailNext(platform::sim::SimFileSystem::Op::Delete, u"zelvar.tmp", 100);
  EXPECT_TRUE(WaitForPreviousCopy(p, false));
  EXPECT_TRUE(p.sim.boxes.Shown().empty());
}

}  // namespace
}  // namespace zelvar
