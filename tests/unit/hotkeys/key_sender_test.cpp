#include "hotkeys/key_sender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zelvar {
namespace {

// Takes only the first `firstCallTakes` events of the first hand-over (the
// system refused the rest), everything later.
class PartialSender : public IKeySender {
 public:
  explicit PartialSender(std::size_t firstCallTakes) : firstCallTakes_(firstCallTakes) {}
  std::size_t SendKeys(std::span<const KeyEvent> events) override {
    const std::size_t taken = calls.empty() ? std::min(firstCallTakes_, events.size()) : events.size();
    calls.emplace_back(events.begin(), events.end());
    accepted.insert(accepted.end(), events.begin(), events.begin() + static_cast<std::ptrdiff_t>(taken));
    return taken;
  }
  std::uint16_t ScanCodeOf(std::uint8_t) override { return 0; }

  std::vector<std::vector<KeyEvent>> calls;
  std::vector<KeyEvent> accepted;

 private:
  std::size_t firstCallTakes_;
};

TEST(SendKeystroke, WhatTheSystemTookOfAPartIsReleasedAgain) {
  const KeyEvent shiftDown{0x10, 0x2A, false, true};
  const KeyEvent insertDown{0x2D, 0x152, false, true};
  const KeyEvent insertUp{0x2D, 0x152, true, true};
  const KeyEvent shiftUp{0x10, 0x2A, true, true};
  const KeyEvent altUp{0xA4, 0, true, false};
  const std::vector<KeyEvent> keystroke{altUp, shiftDown, insertDown, insertUp, shiftUp};
  struct Case {
    std::size_t taken;
    std::vector<KeyEvent> releases;  // the second hand-over; empty: none
  };
  const Case cases[] = {
      {0, {}},                   // nothing went in: nothing to undo
      {1, {}},                   // only a release went in
      {2, {shiftUp}},            // Shift is down
      {3, {insertUp, shiftUp}},  // both, released in reverse order, with their scan codes and flags
      {4, {shiftUp}},            // Insert went up again by itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taken);
    PartialSender keys(c.taken);
    EXPECT_FALSE(SendKeystroke(keys, keystroke));
    ASSERT_FALSE(keys.calls.empty());
    EXPECT_EQ(keys.calls[0], keystroke) << "the keystroke goes in one hand-over";
    EXPECT_EQ(keys.calls.size(), c.releases.empty() ? 1u : 2u);
    if (keys.calls.size() == 2) {
      EXPECT_EQ(keys.calls[1], c.releases);
    }
  }

  PartialSender all(keystroke.size());
  EXPECT_TRUE(SendKeystroke(all, keystroke));
  EXPECT_EQ(all.calls.size(), 1u);
  EXPECT_EQ(all.accepted, keystroke);
}

}  // namespace
}  // namespace zelvar
