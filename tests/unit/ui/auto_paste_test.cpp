#include "ui/auto_paste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ui/main_screen_test_support.h"

namespace zelvar {
namespace {

using platform::WindowHandle;
using testing::FakeView;
using testing::SimWithSettings;
using Log = std::vector<std::string>;

constexpr WindowHandle kMain = 1;  // the main screen
constexpr WindowHandle kApp = 2;   // the hidden application window

// Scan codes the fake keyboard layout gives, unlike any virtual key.
constexpr std::uint16_t kShiftScan = 0x2A;
constexpr std::uint16_t kInsertScan = 0x152;

std::string Key(int virtualKey, int scan, bool up, bool extended) {
  char text[48];
  std::snprintf(text, sizeof text, "key %02X scan %X %s%s", virtualKey, scan, up ? "up" : "down",
                extended ? " ext" : "");
  return text;
}

// Windows in z-order from the top, some hidden; the foreground window; the
// caret of the foreground thread. System calls and key events go to one log
// so that their order is visible.
class FakeSystem : public IPasteSystem, public IKeySender {
 public:
  WindowHandle ForegroundWindow() override { return foreground; }
  bool SetForegroundWindow(WindowHandle window) override {
    log.push_back("foreground " + std::to_string(window));
    if (refuseForeground) return false;
    foreground = window;
    return true;
  }
  WindowHandle NextLowerWindow(WindowHandle window) override {
    const auto it = std::find(zOrder.begin(), zOrder.end(), window);
    return it == zOrder.end() || it + 1 == zOrder.end() ? 0 : *(it + 1);
  }
  bool IsWindowVisible(WindowHandle window) override {
    return std::find(zOrder.begin(), zOrder.end(), window) != zOrder.end() && !hidden.contains(window);
  }
  std::optional<CaretInfo> ForegroundCaret() override {
    ++caretLookups;
    return caret;
  }
  ScreenPoint ClientToScreen(WindowHandle window, ScreenPoint point) override {
    const ScreenPoint origin = origins.at(window);
    return {origin.x + point.x, origin.y + point.y};
  }
  void Sleep(std::uint32_t ms) override {
    log.push_back("sleep " + std::to_string(ms));
    if (foregroundAfterSleep) foreground = *foregroundAfterSleep;
  }

  std::size_t SendKeys(std::span<const KeyEvent> events) override {
    batches.push_back(events.size());
    if (batches.size() > refuseFromCall) return 0;
    for (const KeyEvent& e : events) {
      log.push_back(Key(e.virtualKey, e.scanCode, e.keyUp, e.extended));
      if (e.keyUp)
        down.erase(e.virtualKey);
      else
        down.insert(e.virtualKey);
    }
    return events.size();
  }
  std::uint16_t ScanCodeOf(std::uint8_t virtualKey) override {
    return virtualKey == 0x10 ? kShiftScan : virtualKey == 0x2D ? kInsertScan : 0x7F;
  }

  std::vector<WindowHandle> zOrder{kMain, kApp, 10, 11, 12};
  std::set<WindowHandle> hidden;
  WindowHandle foreground = 11;
  bool refuseForeground = false;  // the system may refuse a foreground change
  std::optional<CaretInfo> caret;
  std::map<WindowHandle, ScreenPoint> origins{{11, {300, 400}}, {20, {340, 460}}};
  int caretLookups = 0;
  // Another window takes the foreground while the paste waits.
  std::optional<WindowHandle> foregroundAfterSleep;
  // The system takes no input from this hand-over on (the desktop was
  // switched, say); a hand-over is taken whole or not at all.
  std::size_t refuseFromCall = SIZE_MAX;
  std::vector<std::size_t> batches;  // the number of events handed over in each call
  std::set<std::uint8_t> down;       // the keys the taken events left pressed
  Log log;
};

struct Fixture {
  SimWithSettings s;
  FakeView view;
  MainScreenState state;
  FakeSystem system;
  TAutoPaste paste{s.settings, system, system, view, state, kMain, kApp};
  TSettingService& settings() { return s.settings; }
};

const Log kShiftUps{Key(0xA1, 0, true, false), Key(0xA0, 0, true, false)};
const Log kAltUps{Key(0xA5, 0, true, false), Key(0xA4, 0, true, false)};
const Log kCtrlV{Key(0x11, 0, false, false), Key(0x56, 0, false, false), Key(0x56, 0, true, false),
                 Key(0x11, 0, true, false)};
const Log kShiftInsert{Key(0x10, kShiftScan, false, true), Key(0x2D, kInsertScan, false, true),
                       Key(0x2D, kInsertScan, true, true), Key(0x10, kShiftScan, true, true)};

Log Join(std::initializer_list<Log> parts) {
  Log all;
  for (const Log& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(AutoPaste, KeyEventsForEachSettingAndAltCombination) {
  const Log before{"foreground 11", "sleep 200"};
  const Log none;
  struct Case {
    const char* name;
    bool ifEnabled;  // AutoPasteIfEnabled instead of a choice
    ShiftState shift;
    bool autoPaste, altReverse, notSendAlt;
    int sendKey;
    Log expected;
  };
  const Case cases[] = {
      {"plain choice", false, 0, true, true, false, 0, Join({before, kShiftUps, kCtrlV})},
      {"shift-key row", false, kShiftKey, true, true, false, 0, Join({before, kShiftUps, kCtrlV})},
      {"alt without reverse pastes", false, kAltKey, true, false, false, 0, Join({before, kShiftUps, kCtrlV})},
      {"alt reverses to no paste", false, kAltKey, true, true, false, 0, none},
      {"paste off", false, 0, false, true, false, 0, none},
      {"paste off, alt reverses", false, kAltKey | kCtrlKey, false, true, false, 0,
       Join({before, kAltUps, kShiftUps, kCtrlV})},
      {"paste off, alt reverses, alt kept", false, kAltKey, false, true, true, 0, Join({before, kShiftUps, kCtrlV})},
      {"paste off, alt without reverse", false, kAltKey, false, false, false, 0, none},
      {"shift+insert", false, 0, true, true, false, 1, Join({before, kShiftUps, kShiftInsert})},
      {"shift+insert after alt", false, kAltKey, false, true, false, 1,
       Join({before, kAltUps, kShiftUps, kShiftInsert})},
      {"other action, paste on", true, 0, true, true, false, 0, Join({before, kShiftUps, kCtrlV})},
      {"other action, shift+insert", true, 0, true, true, false, 1, Join({before, kShiftUps, kShiftInsert})},
      {"other action, paste off", true, 0, false, true, false, 0, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.settings().AutoPaste->BooleanValue = c.autoPaste;
    f.settings().AutoPasteAltReverse->BooleanValue = c.altReverse;
    f.settings().AutoPasteNotSendAlt->BooleanValue = c.notSendAlt;
    f.settings().AutoPasteSendKey->IntValue = c.sendKey;
    if (c.ifEnabled) {
      f.paste.AutoPasteIfEnabled();
    } else {
      f.paste.AutoPasteOnChoose(c.shift);
    }
    EXPECT_EQ(f.system.log, c.expected);
  }
}

TEST(AutoPaste, RestoringTheForegroundWindow) {
  struct Case {
    const char* name;
    WindowHandle foreground;
    std::vector<WindowHandle> zOrder;
    std::set<WindowHandle> hidden;
    bool shadow;
    std::uintptr_t nextWinFlg;
    Log expected;
    std::uintptr_t nextWinFlgAfter;
  };
  const std::vector<WindowHandle> z{kMain, 5, kApp, 10, 11, 12};
  const Case cases[] = {
      {"screen in front: below the application window", kMain, z, {}, false, 0, {"foreground 10"}, 0},
      {"invisible windows skipped", kMain, z, {10, 11}, false, 0, {"foreground 12"}, 0},
      {"no visible window below", kMain, z, {10, 11, 12}, false, 0, {}, 0},
      {"nothing below the application window", kMain, {5, kMain, kApp}, {}, false, 0, {}, 0},
      {"another window in front keeps it", 11, z, {}, false, 0, {"foreground 11"}, 0},
      {"opened from the tray icon", 5, z, {10}, false, 5, {"foreground 11"}, 0},
      {"tray flag ignored with the shadow", 5, z, {10}, true, 5, {"foreground 5"}, 5},
      {"tray flag not needed with the screen in front", kMain, z, {}, false, 7, {"foreground 10"}, 7},
      {"invisible window in front", 10, z, {10}, false, 0, {"foreground 11"}, 0},
      {"no foreground window", 0, z, {}, false, 0, {}, 0},
      {"opened from the tray icon, no foreground window", 0, z, {10}, false, 5, {"foreground 11"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.system.foreground = c.foreground;
    f.system.zOrder = c.zOrder;
    f.system.hidden = c.hidden;
    f.settings().MainScreenShadow->BooleanValue = c.shadow;
    f.state.FNextWinFlg = c.nextWinFlg;
    f.paste.RestoreForegroundWindow();
    EXPECT_EQ(f.system.log, c.expected);
    EXPECT_EQ(f.state.FNextWinFlg, c.nextWinFlgAfter);
  }
}

TEST(AutoPaste, WaitCaretConditionAndFocusedSearchBox) {
  const Log keys = Join({kShiftUps, kCtrlV});
  {
    SCOPED_TRACE("the wait, after the focus change and before the keys");
    Fixture f;
    f.settings().AutoPasteWait->IntValue = 0;
    f.paste.SendPasteKeys(true);
    EXPECT_EQ(f.system.log, Join({{"foreground 11", "sleep 0"}, keys}));
    f.system.log.clear();
    f.settings().AutoPasteWait->IntValue = 2000;
    f.paste.SendPasteKeys(true);
    EXPECT_EQ(f.system.log, Join({{"foreground 11", "sleep 2000"}, keys}));
    EXPECT_EQ(f.system.caretLookups, 0);  // no caret needed unless asked for
  }
  {
    SCOPED_TRACE("paste only at a caret");
    Fixture f;
    f.settings().AutoPasteIfCaretPos->BooleanValue = true;
    f.state.FCaretFlg = true;
    f.paste.SendPasteKeys(true);
    EXPECT_EQ(f.system.log, (Log{"foreground 11", "sleep 200"}));
    EXPECT_FALSE(f.state.FCaretFlg);

    f.system.log.clear();
    f.system.caret = CaretInfo{20, 1, 2, 3, 4};
    f.paste.SendPasteKeys(true);
    EXPECT_EQ(f.system.log, Join({{"foreground 11", "sleep 200"}, keys}));
    EXPECT_TRUE(f.state.FCaretFlg);
  }
  {
    SCOPED_TRACE("always-displayed screen stays in front with its search box focused");
    Fixture f;
    f.view.showing = true;
    f.view.searchEnabled = true;
    f.system.foreground = kMain;
    f.system.refuseForeground = true;
    f.paste.SendPasteKeys(true);
    EXPECT_EQ(f.system.log, (Log{"foreground 10"}));

    f.system.log.clear();
    f.view.searchEnabled = false;  // nor does the screen itself get them: it is not the target
    f.paste.SendPasteKeys(true);
    EXPECT_EQ(f.system.log, (Log{"foreground 10"}));

    f.system.log.clear();
    f.view.searchEnabled = true;  // the focus went elsewhere: the box is not the target
    f.system.refuseForeground = false;
    f.paste.SendPasteKeys(true);
    EXPECT_EQ(f.system.log, Join({{"foreground 10", "sleep 200"}, keys}));
  }
}

TEST(AutoPaste, TheKeysGoOnlyToTheWindowGivenTheFocus) {
  const Log keys = Join({kShiftUps, kCtrlV});
  const std::vector<WindowHandle> z{kMain, 5, kApp, 10, 11, 12};
  struct Case {
    const char* name;
    WindowHandle foreground;
    std::set<WindowHandle> hidden;
    bool refuse;
    std::optional<WindowHandle> afterWait;
    Log expected;
  };
  const Case cases[] = {
      {"the target keeps the focus", kMain, {}, false, std::nullopt, Join({{"foreground 10", "sleep 200"}, keys})},
      {"another window takes the focus during the wait", kMain, {}, false, 12, {"foreground 10", "sleep 200"}},
      {"the screen takes it back", 11, {}, false, kMain, {"foreground 11", "sleep 200"}},
      {"the system refuses the focus change", kMain, {}, true, std::nullopt, {"foreground 10"}},
      {"no window to go back to", kMain, {10, 11, 12}, false, std::nullopt, {}},
      // Nothing in front: the screen has just hidden and the system brings the
      // user's window forward by itself.
      {"the system brings a window forward", 0, {}, false, 11, Join({{"sleep 200"}, keys})},
      {"the system brings none forward", 0, {}, false, std::nullopt, {"sleep 200"}},
      {"the system brings the screen forward", 0, {}, false, kMain, {"sleep 200"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.system.zOrder = z;
    f.system.foreground = c.foreground;
    f.system.hidden = c.hidden;
    f.system.refuseForeground = c.refuse;
    f.system.foregroundAfterSleep = c.afterWait;
    f.paste.SendPasteKeys(true);
    // Whatever was not pasted is still on the clipboard: nothing else is touched.
    EXPECT_EQ(f.system.log, c.expected);
  }
}

TEST(AutoPaste, TheKeystrokeIsOnePieceAndLeavesNoKeyDown) {
  for (const int sendKey : {0, 1}) {
    for (const bool altReleased : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "send key " << sendKey << (altReleased ? ", Alt released first" : ""));
      const Log all = Join({altReleased ? kAltUps : Log{}, kShiftUps, sendKey == 1 ? kShiftInsert : kCtrlV});
      {
        Fixture f;
        f.settings().AutoPasteSendKey->IntValue = sendKey;
        f.paste.SendPasteKeys(!altReleased);
        // One hand-over: no key of the user's can come between Ctrl and V.
        EXPECT_EQ(f.system.batches, (std::vector<std::size_t>{all.size()}));
        EXPECT_EQ(f.system.log, Join({{"foreground 11", "sleep 200"}, all}));
      }
      // The system stops taking input at any point: no Ctrl or Shift stays
      // held for the user's next keys.
      for (std::size_t call = 0; call < all.size(); ++call) {
        SCOPED_TRACE(::testing::Message() << "input refused from hand-over " << call << " on");
        Fixture f;
        f.settings().AutoPasteSendKey->IntValue = sendKey;
        f.system.refuseFromCall = call;
        f.paste.SendPasteKeys(!altReleased);
        EXPECT_TRUE(f.system.down.empty()) << "still down: " << f.system.down.size() << " keys";
      }
    }
  }
}

TEST(AutoPaste, CaretPoint) {
  Fixture f;
  f.settings().MainScreenCaretPosX->IntValue = 3;
  f.settings().MainScreenCaretPosY->IntValue = 4;
  f.view.bounds = {700, 800, 300, 200};
  const ScreenPoint untouched{-1, -1};

  // The caret sits in a child window whose client area starts at (340, 460);
  // its middle is taken with the half height truncated (15 / 2 = 7).
  f.system.caret = CaretInfo{20, 5, 20, 6, 35};
  ScreenPoint p = untouched;
  EXPECT_TRUE(f.paste.GetCaretPoint(p));
  EXPECT_EQ(p, (ScreenPoint{340 + 5 + 3, 460 + 27 + 4}));
  EXPECT_TRUE(f.state.FCaretFlg);
  EXPECT_EQ(f.paste.CaretPoint(), (ScreenPoint{348, 491}));

  // The main screen in front: its own corner when the caret placed it, and
  // no caret either way.
  f.system.foreground = kMain;
  const int lookups = f.system.caretLookups;
  p = untouched;
  EXPECT_FALSE(f.paste.GetCaretPoint(p));
  EXPECT_EQ(p, (ScreenPoint{700, 800}));
  EXPECT_TRUE(f.state.FCaretFlg);
  EXPECT_EQ(f.paste.CaretPoint(), std::nullopt);
  f.state.FCaretFlg = false;
  p = untouched;
  EXPECT_FALSE(f.paste.GetCaretPoint(p));
  EXPECT_EQ(p, untouched);
  EXPECT_EQ(f.system.caretLookups, lookups);

  // No caret in the window in front.
  f.system.foreground = 11;
  f.state.FCaretFlg = true;
  f.system.caret.reset();
  p = untouched;
  EXPECT_FALSE(f.paste.GetCaretPoint(p));
  EXPECT_EQ(p, untouched);
  EXPECT_FALSE(f.state.FCaretFlg);
  EXPECT_EQ(f.paste.CaretPoint(), std::nullopt);
}

}  // namespace
}  // namespace zelvar
