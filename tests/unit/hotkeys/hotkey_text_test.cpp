#include "hotkeys/hotkey_text.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace zelvar {
namespace {

std::string Show(std::u16string_view text) { return Utf16ToUtf8(text); }

TEST(HotKeyText, TextToValue) {
  struct Case {
    std::u16string_view text;
    std::uint16_t value;
  } cases[] = {
      {u"Ctrl+Shift+F5", kHotKeyCtrl | kHotKeyShift | 116},
      {u"ctrl+shift+f5", kHotKeyCtrl | kHotKeyShift | 116},
      {u"^Shift+F5", kHotKeyCtrl | kHotKeyShift | 116},
      {u"Shift+Ctrl+F5", kHotKeyCtrl | kHotKeyShift | 116},  // any order
      {u"Win+Alt+Z", kHotKeyWin | kHotKeyAlt | 'Z'},
      {u"Alt+pgdn", kHotKeyAlt | 34},
      {u"Ctrl+0", kHotKeyCtrl | '0'},
      {u"F24", 135},
      {u"Ctrl+Shift", kHotKeyCtrl | kVkShift},  // a modifier as the key; refusing it is the caller's
      {u"Ctrl+", 0},                            // no key
      {u"", 0},
      {u"Ctrl+F25", 0},  // no such key
      {u"Ctrl+;", 0},    // layout key, but no layout given
      {u"Ctrl + A", 0},  // the display form with spaces is not a stored form
  };
  for (const auto& c : cases) EXPECT_EQ(TextToHotKey(c.text), c.value) << Show(c.text);
}

TEST(HotKeyText, EveryNamedKeyAndModifierSetRoundTrips) {
  const KeyLayoutNames layout = [](std::uint8_t vk) -> std::u16string { return vk == 186 ? u";" : u""; };
  int named = 0;
  for (unsigned vk = 8; vk <= 255; ++vk) {
    if (KeyName(static_cast<std::uint8_t>(vk), layout).empty()) continue;
    ++named;
    for (std::uint16_t mods = 0; mods <= 0xF000; mods = static_cast<std::uint16_t>(mods + 0x1000)) {
      const auto value = static_cast<std::uint16_t>(mods | vk);
      const auto text = HotKeyFullText(value, layout);
      EXPECT_EQ(TextToHotKey(text, layout), value) << Show(text);
      if (mods == 0xF000) break;
    }
  }
  EXPECT_EQ(named, 15 + 3 + 10 + 26 + 24 + 1);
  EXPECT_EQ(HotKeyToVirtualKey(TextToHotKey(u"Ctrl+;", layout)), 186);
}

TEST(HotKeyText, ValueToTexts) {
  const auto all = static_cast<std::uint16_t>(kHotKeyWin | kHotKeyCtrl | kHotKeyShift | kHotKeyAlt | 116);
  EXPECT_EQ(HotKeyModifierText(all), u"Ctrl+Shift+Alt+Win");
  EXPECT_EQ(HotKeyFullText(all), u"Win+Ctrl+Shift+Alt+F5");
  EXPECT_EQ(HotKeyKeyText(all), u"F5");
  EXPECT_EQ(HotKeyModifierText(kHotKeyAlt | kHotKeyCtrl), u"Ctrl+Alt");
  EXPECT_EQ(HotKeyModifierText(65), u"");
  EXPECT_EQ(HotKeyKeyText(kHotKeyCtrl), u"");
  EXPECT_EQ(HotKeyFullText(kHotKeyCtrl | 13), u"Ctrl+Enter");
  EXPECT_EQ(HotKeyFullText(0), u"");
}

TEST(HotKeyText, ModifierMasks) {
  struct Case {
    std::u16string_view text;
    unsigned full, stored;
  } cases[] = {
      // full hotkey texts: case-sensitive substrings; stored modifier texts:
      // the same, and none at all means Ctrl.
      {u"Ctrl+Shift+F5", kModCtrl | kModShift, kModCtrl | kModShift},
      {u"Shift+Alt+Ctrl+X", kModShift | kModAlt | kModCtrl, kModShift | kModAlt | kModCtrl},
      {u"Alt+Win", kModAlt | kModWin, kModAlt | kModWin},
      {u"Win+Ctrl+A", kModWin | kModCtrl, kModWin | kModCtrl},
      {u"Win+A", kModWin, kModWin},
      {u"ctrl+a", 0, kModCtrl},
      {u"", 0, kModCtrl},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetModifierKey(c.text), c.full) << Show(c.text);
    EXPECT_EQ(ModifierTextToMask(c.text), c.stored) << Show(c.text);
  }
}

}  // namespace
}  // namespace zelvar
