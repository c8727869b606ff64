#include "hotkeys/hotkey_service.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/messages.h"
#include "data/clip_test_support.h"
#include "hotkeys/hotkey_text.h"

namespace zelvar {
namespace {

using testing::FakeHotKeys;
using testing::Show;
using testing::SimWithSettings;

// Records the keystrokes passed through, and whether the hotkey was off the
// system at each of them (it must be, or the system would catch its own keystroke).
class RecordingKeys : public IKeySender {
 public:
  explicit RecordingKeys(FakeHotKeys& hotKeys) : hotKeys_(hotKeys) {}
  struct Key {
    std::uint8_t vk;
    bool up;
    bool operator==(const Key&) const = default;
  };
  std::size_t SendKeys(std::span<const KeyEvent> events) override {
    for (const KeyEvent& e : events) {
      EXPECT_EQ(e.scanCode, 0x100 + e.virtualKey);
      keys.push_back({e.virtualKey, e.keyUp});
      registeredWhileSending += static_cast<int>(hotKeys_.live.size());
    }
    ++handOvers;
    return events.size();
  }
  std::uint16_t ScanCodeOf(std::uint8_t vk) override { return static_cast<std::uint16_t>(0x100 + vk); }

  std::vector<Key> keys;
  int registeredWhileSending = 0;  // summed over the events: how many hotkeys were live
  int handOvers = 0;               // calls that gave the system keys

 private:
  FakeHotKeys& hotKeys_;
};

class HotKeyServiceTest : public ::testing::Test {
 protected:
  SimWithSettings sim;
  TSettingService& settings = sim.settings;
  FakeHotKeys hotKeys;
  RecordingKeys keys{hotKeys};
  THotKeyService service{sim.platform, settings, hotKeys, keys};
  int mainTab = 0, subTab = 0, fifo = 0, lifo = 0;

  bool Init() {
    return service.Init({[this] { ++mainTab; }, [this] { ++subTab; }, [this] { ++fifo; }, [this] { ++lifo; }});
  }
  void Set(TSettingDto* type, std::int32_t value, TSettingDto* modifiers, std::u16string modifierText, TSettingDto* key,
           std::u16string keyText) {
    type->IntValue = value;
    modifiers->StringValue = std::move(modifierText);
    key->StringValue = std::move(keyText);
  }
  std::optional<std::pair<unsigned, unsigned>> Registered(unsigned id) const {
    auto it = hotKeys.live.find(static_cast<int>(id));
    if (it == hotKeys.live.end()) return std::nullopt;
    return std::pair{it->second.modifiers, it->second.virtualKey};
  }
};

using Combination = std::optional<std::pair<unsigned, unsigned>>;

TEST_F(HotKeyServiceTest, InitRegistersWhatTheSettingsSay) {
  struct Case {
    int slot;  // 0 main, 1 sub tab, 2 FIFO, 3 LIFO
    std::int32_t type;
    std::u16string modifiers, key;
    Combination registered;
    bool textsKept;
  } cases[] = {
      {0, 0, u"Alt+Win", u"Z", std::pair{kModAlt | kModWin, 'Z'}, true},
      {0, 0, u"", u"F5", std::pair{kModCtrl, 116u}, true},  // no modifier named: Ctrl
      {0, 0, u"Ctrl+Shift", u"pgdn", std::pair{kModCtrl | kModShift, 34u}, true},
      {0, 0, u"Ctrl", u"", std::nullopt, true},  // no key: a bare Ctrl would act on every tap
      {0, 1, u"Alt", u"Z", std::pair{kModCtrl, 0u}, false},
      {1, 2, u"Alt", u"Z", std::pair{kModShift, 0u}, false},
      {1, 3, u"", u"", std::pair{kModAlt, 0u}, false},
      {1, 4, u"Alt", u"Z", std::nullopt, false},
      {2, 0, u"Ctrl+Alt", u"F", std::pair{kModCtrl | kModAlt, 'F'}, true},
      {2, 1, u"Ctrl+Alt", u"F", std::nullopt, false},
      {3, 0, u"Win", u"L", std::pair{kModWin, 'L'}, true},
      {3, 1, u"Win", u"L", std::nullopt, false},
  };
  const unsigned ids[] = {kHotKeyIdMainTab, kHotKeyIdSubTab, kHotKeyIdFifo, kHotKeyIdLifo};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.slot) + "/" + std::to_string(c.type) + " " + Show(c.modifiers) + " " + Show(c.key));
    TSettingDto* slots[4][3] = {
        {settings.HotkeyMainScreenType, settings.HotkeyMainScreenModifierKey, settings.HotkeyMainScreenKey},
        {settings.HotkeyMainScreenSubTabType, settings.HotkeyMainScreenSubTabModifierKey,
         settings.HotkeyMainScreenSubTabKey},
        {settings.HotkeyFifoType, settings.HotkeyFifoModifierKey, settings.HotkeyFifoKey},
        {settings.HotkeyLifoType, settings.HotkeyLifoModifierKey, settings.HotkeyLifoKey}};
    // Only the slot under test is on.
    for (int s = 0; s < 4; ++s) Set(slots[s][0], s < 2 ? 4 : 1, slots[s][1], u"", slots[s][2], u"");
    auto* const* slot = slots[c.slot];
    Set(slot[0], c.type, slot[1], c.modifiers, slot[2], c.key);

    EXPECT_FALSE(Init());
    EXPECT_EQ(Registered(ids[c.slot]), c.registered);
    EXPECT_EQ(hotKeys.live.size(), c.registered ? 1u : 0u);
    EXPECT_EQ(slot[0]->IntValue, c.type);
    EXPECT_EQ(slot[1]->StringValue, c.textsKept ? c.modifiers : u"");
    EXPECT_EQ(slot[2]->StringValue, c.textsKept ? c.key : u"");
    EXPECT_TRUE(sim.platform.boxes.Shown().empty());
  }
}

TEST_F(HotKeyServiceTest, RefusedHotKeyFallsBackToNoneAndTheOthersStay) {
  struct Case {
    unsigned refusedId;
    std::pair<unsigned, unsigned> combination;
    TSettingDto *type, *modifiers, *key;
    std::int32_t none;
    std::u16string_view message;
  } cases[] = {
      {kHotKeyIdMainTab,
       {kModCtrl | kModAlt, 'Z'},
       settings.HotkeyMainScreenType,
       settings.HotkeyMainScreenModifierKey,
       settings.HotkeyMainScreenKey,
       4,
       msg::kMainTabHotKeyFallback},
      {kHotKeyIdSubTab,
       {kModShift | kModAlt, 'X'},
       settings.HotkeyMainScreenSubTabType,
       settings.HotkeyMainScreenSubTabModifierKey,
       settings.HotkeyMainScreenSubTabKey,
       4,
       msg::kSubTabHotKeyFallback},
      {kHotKeyIdFifo,
       {kModCtrl | kModAlt, 'F'},
       settings.HotkeyFifoType,
       settings.HotkeyFifoModifierKey,
       settings.HotkeyFifoKey,
       1,
       msg::kFifoHotKeyFallback},
      {kHotKeyIdLifo,
       {kModCtrl | kModAlt, 'L'},
       settings.HotkeyLifoType,
       settings.HotkeyLifoModifierKey,
       settings.HotkeyLifoKey,
       1,
       msg::kLifoHotKeyFallback},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusedId);
    Set(settings.HotkeyMainScreenType, 0, settings.HotkeyMainScreenModifierKey, u"Ctrl+Alt",
        settings.HotkeyMainScreenKey, u"Z");
    Set(settings.HotkeyMainScreenSubTabType, 0, settings.HotkeyMainScreenSubTabModifierKey, u"Shift+Alt",
        settings.HotkeyMainScreenSubTabKey, u"X");
    Set(settings.HotkeyFifoType, 0, settings.HotkeyFifoModifierKey, u"Ctrl+Alt", settings.HotkeyFifoKey, u"F");
    Set(settings.HotkeyLifoType, 0, settings.HotkeyLifoModifierKey, u"Ctrl+Alt", settings.HotkeyLifoKey, u"L");
    hotKeys.taken = {c.combination};
    sim.platform.boxes.ClearShown();

    EXPECT_TRUE(Init());
    EXPECT_EQ(c.type->IntValue, c.none);
    EXPECT_EQ(c.modifiers->StringValue, u"");
    EXPECT_EQ(c.key->StringValue, u"");
    ASSERT_EQ(sim.platform.boxes.Shown().size(), 1u);
    EXPECT_EQ(sim.platform.boxes.Shown()[0].text, c.message);
    EXPECT_EQ(sim.platform.boxes.Shown()[0].icon, platform::MessageBoxIcon::Error);
    EXPECT_FALSE(Registered(c.refusedId));
    EXPECT_EQ(hotKeys.live.size(), 3u);
  }
  // Nothing refused: nothing to write back, nothing shown.
  hotKeys.taken.clear();
  sim.platform.boxes.ClearShown();
  settings.HotkeyLifoType->IntValue = 0;
  settings.HotkeyLifoModifierKey->StringValue = u"Ctrl+Alt";
  settings.HotkeyLifoKey->StringValue = u"L";
  EXPECT_FALSE(Init());
  EXPECT_TRUE(sim.platform.boxes.Shown().empty());
}

TEST_F(HotKeyServiceTest, DoublePressFilterOnTheVirtualClock) {
  struct Case {
    std::string name;
    bool subTab;
    std::int32_t type;
    std::uint32_t startTick;
    std::vector<std::uint32_t> gaps;  // before each firing; the first counts from Init
    std::vector<bool> calls;
  } cases[] = {
      {"300 ms apart", false, 1, 100000, {1000, 300}, {false, true}},
      {"700 ms apart", false, 1, 100000, {1000, 700}, {false, false}},
      {"exactly the interval", false, 1, 100000, {1000, 500}, {false, false}},
      {"three presses 200 ms apart", false, 2, 100000, {1000, 200, 200}, {false, true, true}},
      {"a slow press restarts the pair", false, 3, 100000, {1000, 700, 300}, {false, false, true}},
      {"across the wrap of the tick counter", false, 1, 0xFFFFFC00u, {1000, 300}, {false, true}},
      {"a long pause: the counter came round below the last firing",
       false,
       1,
       0xFFFFF000u,
       {100, 0xFFFFF000u},
       {true, false}},
      {"sub tab, Shift", true, 2, 100000, {1000, 300, 900}, {false, true, false}},
      {"a combination acts at every firing", false, 0, 100000, {1000, 5000, 10}, {true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* type = c.subTab ? settings.HotkeyMainScreenSubTabType : settings.HotkeyMainScreenType;
    settings.HotkeyMainScreenType->IntValue = 4;
    settings.HotkeyMainScreenSubTabType->IntValue = 4;
    type->IntValue = c.type;
    settings.HotkeyMainScreenModifierKey->StringValue = u"Ctrl+Alt";
    settings.HotkeyMainScreenKey->StringValue = u"Z";
    sim.platform.clock.SetTick(c.startTick);
    mainTab = subTab = 0;
    Init();
    const unsigned id = c.subTab ? kHotKeyIdSubTab : kHotKeyIdMainTab;
    int& count = c.subTab ? subTab : mainTab;
    int expected = 0;
    for (std::size_t i = 0; i < c.gaps.size(); ++i) {
      sim.platform.clock.Advance(c.gaps[i]);
      hotKeys.Fire(static_cast<int>(id));
      expected += c.calls[i] ? 1 : 0;
      EXPECT_EQ(count, expected) << "firing " << i + 1;
    }
    EXPECT_EQ(mainTab + subTab, expected);  // the other call never ran
  }
}

TEST_F(HotKeyServiceTest, PausedOrRemoteDesktopPassesTheKeystrokeThrough) {
  Set(settings.HotkeyMainScreenType, 0, settings.HotkeyMainScreenModifierKey, u"Alt+Win", settings.HotkeyMainScreenKey,
      u"Z");
  Set(settings.HotkeyFifoType, 0, settings.HotkeyFifoModifierKey, u"Ctrl+Shift", settings.HotkeyFifoKey, u"Del");
  Set(settings.HotkeyLifoType, 1, settings.HotkeyLifoModifierKey, u"", settings.HotkeyLifoKey, u"");
  ASSERT_FALSE(Init());
  const auto remote = sim.platform.windows.Add({u"TscShellContainerClass", u"remote", u""});
  const auto editor = sim.platform.windows.Add({u"Notepad", u"memo", u""});
  using K = RecordingKeys::Key;
  const std::vector<K> altWinZ = {{18, false}, {0x5B, false}, {'Z', false}, {'Z', true}, {0x5B, true}, {18, true}};
  const std::vector<K> ctrlShiftDel = {{17, false}, {16, false}, {46, false}, {46, true}, {16, true}, {17, true}};

  struct Case {
    std::string name;
    bool paused, remoteOption;
    platform::WindowHandle front;
    bool passThrough;
  } cases[] = {
      {"usable", false, true, editor, false},
      {"paused", true, true, editor, true},
      {"remote desktop in front", false, true, remote, true},
      {"remote desktop in front, option off", false, false, remote, false},
      {"resumed", false, true, editor, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.paused ? service.Pause() : service.Resume();
    EXPECT_EQ(service.IsPaused(), c.paused);
    settings.HotKeyDisableUseRemoteDesktop->BooleanValue = c.remoteOption;
    sim.platform.windows.SetForeground(c.front);
    EXPECT_EQ(service.CanBeUsed(), !c.passThrough);
    mainTab = fifo = 0;
    keys.keys.clear();
    keys.registeredWhileSending = 0;
    keys.handOvers = 0;

    hotKeys.Fire(kHotKeyIdMainTab);
    hotKeys.Fire(kHotKeyIdFifo);
    EXPECT_EQ(mainTab, c.passThrough ? 0 : 1);
    EXPECT_EQ(fifo, c.passThrough ? 0 : 1);
    std::vector<K> expected;
    if (c.passThrough) {
      expected = altWinZ;
      expected.insert(expected.end(), ctrlShiftDel.begin(), ctrlShiftDel.end());
    }
    EXPECT_EQ(keys.keys.size(), expected.size());
    EXPECT_TRUE(keys.keys == expected);
    // Each pass-through took its own hotkey off (the other stayed), and put it back.
    EXPECT_EQ(keys.registeredWhileSending, static_cast<int>(expected.size()));
    // Each keystroke in one piece: no key of the user's comes between, and
    // the system takes all of it or none, so no modifier is left held.
    EXPECT_EQ(keys.handOvers, c.passThrough ? 2 : 0);
    EXPECT_EQ(Registered(kHotKeyIdMainTab), (Combination{std::pair{kModAlt | kModWin, 'Z'}}));
    EXPECT_EQ(Registered(kHotKeyIdFifo), (Combination{std::pair{kModCtrl | kModShift, 46u}}));
  }
}

TEST_F(HotKeyServiceTest, StopAndStartTakeAllOffAndPutThemBack) {
  Set(settings.HotkeyMainScreenType, 1, settings.HotkeyMainScreenModifierKey, u"", settings.HotkeyMainScreenKey, u"");
  Set(settings.HotkeyFifoType, 0, settings.HotkeyFifoModifierKey, u"Ctrl", settings.HotkeyFifoKey, u"F");
  Set(settings.HotkeyLifoType, 0, settings.HotkeyLifoModifierKey, u"Ctrl", settings.HotkeyLifoKey, u"L");
  ASSERT_FALSE(Init());
  ASSERT_EQ(hotKeys.live.size(), 3u);
  service.StopHotKey();
  EXPECT_TRUE(hotKeys.live.empty());
  service.StartHotKey();
  EXPECT_EQ(hotKeys.live.size(), 3u);

  // Taken meanwhile by another program: the others still come back, the caller hears of it.
  service.StopHotKey();
  hotKeys.taken = {{kModCtrl, 'F'}};
  try {
    service.StartHotKey();
    ADD_FAILURE() << "no error";
  } catch (const HotKeyRegistrationError& e) {
    EXPECT_EQ(e.message(), msg::kHotKeyRegistrationFailed);
  }
  EXPECT_FALSE(Registered(kHotKeyIdFifo));
  EXPECT_TRUE(Registered(kHotKeyIdMainTab));
  EXPECT_TRUE(Registered(kHotKeyIdLifo));
}

TEST_F(HotKeyServiceTest, HandlerErrorEndsInAnErrorBox) {
  Set(settings.HotkeyFifoType, 0, settings.HotkeyFifoModifierKey, u"Ctrl", settings.HotkeyFifoKey, u"F");
  service.Init({{}, {}, [] { throw ZelvarError(u"だめ"); }, {}});
  hotKeys.Fire(kHotKeyIdFifo);
  ASSERT_EQ(sim.platform.boxes.Shown().size(), 1u);
  EXPECT_EQ(sim.platform.boxes.Shown()[0].text, u"だめ");
}

}  // namespace
}  // namespace zelvar
