#include "hotkeys/win_hotkey.h"

#include <array>
#include <utility>
#include <vector>

#include "common/messages.h"
#include "hotkeys/hotkey_text.h"

namespace zelvar {

namespace {

constexpr std::uint8_t kVkLeftWin = 0x5B;

// Keys whose events need the extended flag, or the application in front sees
// the numeric-keypad twin (Ins, Del, the arrows, ...).
bool IsExtendedKey(unsigned vk) {
  return (vk >= 33 && vk <= 40) || vk == 45 || vk == 46 || vk == 0x5B || vk == 0x5C || vk == 0x5D || vk == 0x6F ||
         vk == 0x90 || vk == 0xA3 || vk == 0xA5;
}

struct ModifierKey {
  unsigned mask;
  std::uint8_t vk;
};
constexpr std::array<ModifierKey, 4> kModifierKeys{{
    {kModCtrl, kVkControl},
    {kModShift, kVkShift},
    {kModAlt, kVkMenu},
    {kModWin, kVkLeftWin},
}};

KeyEvent Event(IKeySender& keys, std::uint8_t vk, bool up) { return {vk, keys.ScanCodeOf(vk), up, IsExtendedKey(vk)}; }

}  // namespace

TWinHotKey::TWinHotKey(IHotKeyRegistrar& registrar, unsigned hotKeyCode, bool flg, IKeySender* keys)
    : registrar_(registrar), keys_(keys), FHotKeyCode(hotKeyCode), FHotKeyFlg(flg && keys != nullptr) {}

void TWinHotKey::SetHotKey(unsigned control, unsigned vKey) {
  FControl = control;
  FVKey = vKey;
  RegHotKey();
}

void TWinHotKey::RegHotKey() {
  // The identifier is ours alone: the old registration must be gone first.
  registration_.reset();
  if (FControl == 0 && FVKey == 0) return;
  try {
    registration_ = registrar_.Register(static_cast<int>(FHotKeyCode), FControl, FVKey, [this] { Fire(); });
  } catch (const ZelvarError&) {
    // Refused, or the system could not even make the window for it: either
    // way the user is told in the program's words.
    throw HotKeyRegistrationError(std::u16string(msg::kHotKeyRegistrationFailed));
  }
}

void TWinHotKey::DelHotKey() { registration_.reset(); }

std::vector<KeyEvent> HotKeyKeystroke(IKeySender& keys, unsigned control, unsigned vKey) {
  std::vector<KeyEvent> keystroke;
  for (const auto& m : kModifierKeys)
    if (control & m.mask) keystroke.push_back(Event(keys, m.vk, false));
  if (vKey != 0) {
    keystroke.push_back(Event(keys, static_cast<std::uint8_t>(vKey), false));
    keystroke.push_back(Event(keys, static_cast<std::uint8_t>(vKey), true));
  }
  for (auto it = kModifierKeys.rbegin(); it != kModifierKeys.rend(); ++it)
    if (control & it->mask) keystroke.push_back(Event(keys, it->vk, true));
  return keystroke;
}

void TWinHotKey::KeyEvnt(IKeySender& keys) {
  const bool wasRegistered = IsRegistered();
  DelHotKey();
  SendKeystroke(keys, HotKeyKeystroke(keys, FControl, FVKey));
  if (wasRegistered) RegHotKey();
}

void TWinHotKey::Fire() {
  if (FHotKeyFlg) KeyEvnt(*keys_);
  if (FEnabled && FOnHotKey) FOnHotKey(*this);
}

}  // namespace zelvar
