#include "ui/hotkey_edit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/text.h"

namespace zelvar {
namespace {

// One thing that reaches the control. Field values are written the way the
// platform field reports them (high byte 1 Shift, 2 Ctrl, 4 Alt, 8 extended),
// so the scenarios also check the translation into hotkey values. The field
// holds a key only together with its modifiers; modifiers alone it keeps to
// itself (value 0), and the control learns of them as the held modifiers.
struct Input {
  enum Kind { WinDown, WinUp, WinSysDown, WinSysUp, Down, Up, LoseFocus } kind;
  std::uint8_t vk = 0;
  std::uint16_t held = 0;
  std::uint16_t field = 0;
};

constexpr std::uint16_t kS = 0x2000;  // held Shift, Ctrl, Alt as hotkey-value bits
constexpr std::uint16_t kC = 0x4000;
constexpr std::uint16_t kAl = 0x8000;

Input WinDownMsg() { return {Input::WinDown}; }
Input WinUpMsg() { return {Input::WinUp}; }
Input Press(std::uint8_t vk, std::uint16_t held, std::uint16_t field) { return {Input::Down, vk, held, field}; }
Input Release(std::uint8_t vk, std::uint16_t held, std::uint16_t field) { return {Input::Up, vk, held, field}; }
Input LoseFocus() { return {Input::LoseFocus}; }

constexpr std::uint8_t kCtrl = 17;
constexpr std::uint8_t kShift = 16;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kA = 'A';
constexpr std::uint8_t kB = 'B';
constexpr std::uint8_t kF5 = 116;

struct Outcome {
  std::uint16_t hotKey;
  std::u16string text;
  int changes;
  int fieldResets;
};

Outcome RunInputs(std::uint16_t initial, const std::vector<Input>& inputs) {
  HotKeyEditModel model;
  model.SetHotKey(initial);
  int changes = 0;
  int fieldResets = 0;
  model.SetOnChange([&] { ++changes; });
  for (const Input& input : inputs) {
    HotKeyEditReaction reaction;
    switch (input.kind) {
      case Input::WinDown:
        reaction = model.WinKeyMessage(kKeyboardKeyDown);
        break;
      case Input::WinUp:
        reaction = model.WinKeyMessage(kKeyboardKeyUp);
        break;
      case Input::WinSysDown:
        reaction = model.WinKeyMessage(kKeyboardSysKeyDown);
        break;
      case Input::WinSysUp:
        reaction = model.WinKeyMessage(kKeyboardSysKeyUp);
        break;
      case Input::Down:
        reaction = model.KeyDown(input.vk, input.held, input.field);
        break;
      case Input::Up:
        reaction = model.KeyUp(input.vk, input.held, input.field);
        break;
      case Input::LoseFocus:
        reaction = model.FocusLost();
        break;
    }
    if (reaction.resetField) {
      ++fieldResets;
      EXPECT_EQ(model.FieldValue(), 0) << "a reset field must be emptied";
    }
  }
  return {model.HotKey(), model.DisplayText(), changes, fieldResets};
}

TEST(HotKeyEditModel, KeySequences) {
  struct Case {
    const char* name;
    std::uint16_t initial;
    std::vector<Input> inputs;
    std::uint16_t hotKey;
    std::u16string text;
    int changes;
    int fieldResets;
  };
  const Case cases[] = {
      {"holding Win and Ctrl, pressing A",
       0,
       {WinDownMsg(), Press(kCtrl, kC, 0), Press(kA, kC, 0x0241), Release(kA, kC, 0x0241), Release(kCtrl, 0, 0x0241),
        WinUpMsg()},
       0x5041,
       u"Win + Ctrl + A",
       2,
       0},
      {"Win and Ctrl held, no key yet: shown in progress, only Win is part of the hotkey",
       0,
       {WinDownMsg(), Press(kCtrl, kC, 0)},
       0x1000,
       u"Win + Ctrl + ",
       1,
       0},
      {"Win released before Ctrl: the modifier's release keeps Win",
       0,
       {WinDownMsg(), Press(kCtrl, kC, 0), Press(kA, kC, 0x0241), Release(kA, kC, 0x0241), WinUpMsg(),
        Release(kCtrl, 0, 0x0241)},
       0x5041,
       u"Win + Ctrl + A",
       2,
       0},
      {"Win released before the key: the key's release drops Win",
       0,
       {WinDownMsg(), Press(kA, 0, 0x0041), WinUpMsg(), Release(kA, 0, 0x0041)},
       0x0041,
       u"A",
       2,
       0},
      {"Esc clears key and Win", 0x5041, {Press(kEsc, 0, 0x0241)}, 0, u"なし", 1, 1},
      {"Esc's release alone clears too", 0x6074, {Release(kEsc, 0, 0x0374)}, 0, u"なし", 1, 1},
      {"Esc while Win is held: the prefix stays shown, the hotkey is gone",
       0x1041,
       {WinDownMsg(), Press(kEsc, 0, 0)},
       0,
       u"Win + ",
       1,
       2},
      {"Win down with an existing key clears it", 0x4041, {WinDownMsg()}, 0, u"Win + ", 1, 1},
      {"Win down by the system message (Alt held) clears it as well",
       0x8041,
       {{Input::WinSysDown}},
       0,
       u"Win + ",
       1,
       1},
      {"a held Win repeating does not wipe the hotkey it built",
       0,
       {WinDownMsg(), Press(kA, 0, 0x0041), WinDownMsg(), WinDownMsg()},
       0x1041,
       u"Win + A",
       1,
       0},
      {"Win down while only modifiers are held keeps them on show",
       0,
       {Press(kCtrl, kC, 0), Press(kShift, kC | kS, 0), WinDownMsg()},
       0,
       u"Win + Ctrl + Shift + ",
       0,
       0},
      {"modifiers pressed and released without a key leave nothing",
       0,
       {Press(kCtrl, kC, 0), Press(kShift, kC | kS, 0), Release(kShift, kC, 0), Release(kCtrl, 0, 0)},
       0,
       u"なし",
       0,
       0},
      {"Win up with Win but no key drops Win",
       0,
       {WinDownMsg(), Press(kCtrl, kC, 0), Release(kCtrl, 0, 0), WinUpMsg()},
       0,
       u"なし",
       2,
       0},
      {"Win tapped alone leaves nothing", 0, {WinDownMsg(), {Input::WinSysUp}}, 0, u"なし", 0, 0},
      {"Win tapped over a Win hotkey with a key: cleared, then nothing",
       0x1041,
       {WinDownMsg(), WinUpMsg()},
       0,
       u"なし",
       1,
       1},
      {"a key without Win held takes Win out",
       0x5041,
       {Press(kB, kC, 0x0242), Release(kB, kC, 0x0242)},
       0x4042,
       u"Ctrl + B",
       1,
       0},
      {"the field's extended mark does not reach the hotkey", 0, {Press(kF5, kAl, 0x0C74)}, 0x8074, u"Alt + F5", 1, 0},
      {"a finished hotkey is shown, not the modifiers still held",
       0,
       {Press(kShift, kS, 0), Press(kF5, kS, 0x0174), Press(kCtrl, kS | kC, 0x0174)},
       0x2074,
       u"Shift + F5",
       1,
       0},
      {"focus lost while Win and Ctrl are held: nothing remains",
       0,
       {WinDownMsg(), Press(kCtrl, kC, 0), LoseFocus()},
       0,
       u"なし",
       2,
       0},
      {"focus lost after a complete Win hotkey keeps it",
       0,
       {WinDownMsg(), Press(kA, 0, 0x0041), LoseFocus()},
       0x1041,
       u"Win + A",
       1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunInputs(c.initial, c.inputs);
    EXPECT_EQ(outcome.hotKey, c.hotKey);
    EXPECT_EQ(Utf16ToUtf8(outcome.text), Utf16ToUtf8(c.text));
    EXPECT_EQ(outcome.changes, c.changes);
    EXPECT_EQ(outcome.fieldResets, c.fieldResets);
  }
}

TEST(HotKeyEditModel, FilledFromSettingsWithoutChangeAndSplitForTheField) {
  struct Case {
    std::uint16_t hotKey;
    std::uint16_t field;
    std::u16string text;
  };
  const Case cases[] = {
      {0, 0, u"なし"},
      {0x1000 | 0x2000 | 112, 0x0170, u"Win + Shift + F1"},
      {0xF000 | 135, 0x0787, u"Win + Ctrl + Shift + Alt + F24"},
      {0x4000 | 0x8000 | 'Z', 0x065A, u"Ctrl + Alt + Z"},
      {0x4000, 0x0200, u"Ctrl + "},
  };
  for (const Case& c : cases) {
    HotKeyEditModel model;
    int changes = 0;
    model.SetOnChange([&] { ++changes; });
    model.SetHotKey(c.hotKey);
    EXPECT_EQ(model.HotKey(), c.hotKey);
    EXPECT_EQ(model.FieldValue(), c.field) << c.hotKey;
    EXPECT_EQ(model.WinKey(), (c.hotKey & 0x1000) != 0);
    EXPECT_EQ(Utf16ToUtf8(model.DisplayText()), Utf16ToUtf8(c.text));
    EXPECT_EQ(changes, 0);
    // The field's value read back gives the same hotkey (Win aside).
    EXPECT_EQ(HotKeyFromFieldValue(model.FieldValue()), c.hotKey & ~0x1000);
  }
}

TEST(HotKeyEditModel, OnlyEscIsKeptFromTheFieldAndOtherMessagesAreIgnored) {
  EXPECT_FALSE(HotKeyEditModel::FieldTakesKey(kEsc));
  for (std::uint8_t vk : {kA, kCtrl, kShift, kF5, std::uint8_t{8}, std::uint8_t{46}, std::uint8_t{32}})
    EXPECT_TRUE(HotKeyEditModel::FieldTakesKey(vk)) << int{vk};

  HotKeyEditModel model;
  model.SetHotKey(0x4041);
  for (unsigned message : {0x0102u, 0x0000u, 0x0106u}) {
    const auto reaction = model.WinKeyMessage(message);
    EXPECT_FALSE(reaction.changed);
    EXPECT_FALSE(reaction.resetField);
    EXPECT_FALSE(model.WinKeyPressed());
  }
  EXPECT_EQ(model.HotKey(), 0x4041);
}

TEST(HotKeyEditModel, LayoutNamedKeysAreShownWithTheirName) {
  const KeyLayoutNames layout = [](std::uint8_t vk) -> std::u16string { return vk == 186 ? u":" : u""; };
  HotKeyEditModel model;
  model.SetHotKey(0x4000 | 186);
  EXPECT_EQ(Utf16ToUtf8(model.DisplayText(layout)), "Ctrl + :");
  // A key the layout cannot name shows its modifiers only, never "なし" for a set hotkey.
  model.SetHotKey(0x4000 | 255);
  EXPECT_EQ(Utf16ToUtf8(model.DisplayText(layout)), "Ctrl + ");
}

}  // namespace
}  // namespace zelvar
