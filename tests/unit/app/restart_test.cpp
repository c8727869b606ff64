#include "app/restart.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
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

// The old copy's process, which ends once the new copy has slept `endsAtMs` in all.
class OldProcess : public platform::IWatchedProcess {
 public:
  OldProcess(PlatformWithOldCopy& platform, std::optional<std::uint32_t> endsAtMs)
      : platform_(platform), endsAtMs_(endsAtMs) {}
  bool HasEnded() override { return endsAtMs_ && platform_.slept >= *endsAtMs_; }

 private:
  PlatformWithOldCopy& platform_;
  std::optional<std::uint32_t> endsAtMs_;
};

TEST(RestartWait, NewCopyWaitsForTheMarkerAndTheOldProcessToGoInHalfSecondSteps) {
  constexpr std::optional<std::uint32_t> kNever;
  struct Case {
    std::optional<std::uint32_t> oldCopyEndsAtMs;  // the marker goes; nullopt: it stays
    bool processKnown;
    std::optional<std::uint32_t> processEndsAtMs;  // nullopt: it keeps running
    bool proceeds;
    std::uint32_t waitedMs;
  };
  const Case cases[] = {
      // A copy started by hand names no process: the marker alone.
      {0, false, kNever, true, 0},    // gone before the first check
      {1, false, kNever, true, 500},  // gone during the first wait
      {1200, false, kNever, true, 1500},
      {19500, false, kNever, true, 19500},   // seen gone at the 40th check
      {19501, false, kNever, false, 19500},  // still there at the 40th check: about 20 seconds
      {kNever, false, kNever, false, 19500},
      // The old copy's process lives on after it deleted the marker.
      {0, true, 0, true, 0},
      {0, true, 1200, true, 1500},
      {1200, true, 1300, true, 1500},
      {2000, true, 0, true, 2000},
      {0, true, kNever, false, 19500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.oldCopyEndsAtMs ? std::to_string(*c.oldCopyEndsAtMs) : "never") + " / " +
                 (!c.processKnown     ? "no process"
                  : c.processEndsAtMs ? std::to_string(*c.processEndsAtMs)
                                      : "never"));
    PlatformWithOldCopy p;
    if (!c.oldCopyEndsAtMs || *c.oldCopyEndsAtMs > 0) {
      p.sim.files.WriteFile(kRestartMarkerFile, {});
      p.oldCopyEndsAtMs = c.oldCopyEndsAtMs;
    }
    OldProcess process(p, c.processEndsAtMs);
    EXPECT_EQ(WaitForPreviousCopy(p, true, c.processKnown ? &process : nullptr), c.proceeds);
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
  EXPECT_TRUE(WaitForPreviousCopy(p, false, nullptr));
  EXPECT_EQ(p.slept, 0u);
  EXPECT_FALSE(p.sim.files.FileExists(kRestartMarkerFile));

  // A marker that cannot be deleted does not stop the start.
  p.sim.files.WriteFile(kRestartMarkerFile, {});
  p.sim.files.FailNext(platform::sim::SimFileSystem::Op::Delete, u"zelvar.tmp", 100);
  EXPECT_TRUE(WaitForPreviousCopy(p, false, nullptr));
  EXPECT_TRUE(p.sim.boxes.Shown().empty());
}

TEST(RestartWait, TheOldCopysProcessIdTravelsAsPlainDigitsAfterTheRestartArgument) {
  EXPECT_EQ(RestartArguments(4100), u"/zelvarrestart 4100");
  struct Case {
    std::vector<std::u16string> args;
    std::optional<std::uint32_t> id;
  };
  const Case cases[] = {
      {{u"/zelvarrestart", u"4100"}, 4100u},
      {{u"/zelvarrestart", u"4294967295"}, 4294967295u},
      {{u"/zelvarrestart", u"0042"}, 42u},
      {{u"/zelvarrestart"}, std::nullopt},  // a start by hand
      {{u"/zelvarrestart", u"0"}, std::nullopt},
      {{u"/zelvarrestart", u"4294967296"}, std::nullopt},
      {{u"/zelvarrestart", u"99999999999"}, std::nullopt},
      {{u"/zelvarrestart", u""}, std::nullopt},
      {{u"/zelvarrestart", u"+12"}, std::nullopt},
      {{u"/zelvarrestart", u"-12"}, std::nullopt},
      {{u"/zelvarrestart", u" 12"}, std::nullopt},
      {{u"/zelvarrestart", u"0x12"}, std::nullopt},
      {{u"/zelvarrestart", u"１２"}, std::nullopt},  // full-width digits
      {{u"/vc", u"12"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.args.back()));
    EXPECT_EQ(OldCopyProcessId(c.args), c.id);
  }
}

}  // namespace
}  // namespace zelvar
