#include "ui/hotkey_edit.h"

namespace zelvar {

namespace {

constexpr std::uint16_t kFieldFlagPairs[][2] = {
    {kHotKeyFieldShift, kHotKeyShift}, {kHotKeyFieldCtrl, kHotKeyCtrl}, {kHotKeyFieldAlt, kHotKeyAlt}};

bool HasKey(std::uint16_t hotKey) { return HotKeyToVirtualKey(hotKey) != 0; }

// The key-up of a modifier says nothing about the hotkey being complete, so it
// must not decide about Win. The left/right codes are the same keys.
bool IsModifierKey(std::uint8_t vk) {
  return vk == kVkShift || vk == kVkControl || vk == kVkMenu || (vk >= 160 && vk <= 165);
}

}  // namespace

std::uint16_t HotKeyFromFieldValue(std::uint16_t fieldValue) {
  std::uint16_t hotKey = fieldValue & 0x00FF;
  for (const auto& [field, bit] : kFieldFlagPairs) {
    if (fieldValue & field) hotKey |= bit;
  }
  return hotKey;
}

std::uint16_t HotKeyToFieldValue(std::uint16_t hotKey) {
  std::uint16_t fieldValue = hotKey & 0x00FF;
  for (const auto& [field, bit] : kFieldFlagPairs) {
    if (hotKey & bit) fieldValue |= field;
  }
  return fieldValue;
}

std::uint16_t HotKeyEditModel::HotKey() const {
  return FWinkey ? static_cast<std::uint16_t>(fieldHotKey_ | kHotKeyWin) : fieldHotKey_;
}

void HotKeyEditModel::SetHotKey(std::uint16_t hotKey) {
  fieldHotKey_ = HotKeyFromFieldValue(HotKeyToFieldValue(hotKey));
  FWinkey = (hotKey & kHotKeyWin) != 0;
}

HotKeyEditReaction HotKeyEditModel::WinKeyMessage(unsigned keyboardMessage) {
  const std::uint16_t before = HotKey();
  switch (keyboardMessage) {
    case kKeyboardKeyDown:
    case kKeyboardSysKeyDown: {
      const bool wasHeld = FWinkeyPressed;
      FWinkeyPressed = true;
      // A new combination starts with Win: the finished one gives way. A held
      // Win repeats its key-down, and must not wipe what it just helped build.
      if (!wasHeld && HasKey(fieldHotKey_)) {
        fieldHotKey_ = 0;
        FWinkey = false;
        return Finish(before, true);
      }
      return Finish(before, false);
    }
    case kKeyboardKeyUp:
    case kKeyboardSysKeyUp:
      ReleaseWin();
      return Finish(before, false);
    default:
      return {};
  }
}

HotKeyEditReaction HotKeyEditModel::KeyDown(std::uint8_t virtualKey, std::uint16_t heldModifiers,
                                            std::uint16_t fieldValue) {
  return KeyEvent(virtualKey, heldModifiers, fieldValue, true);
}

HotKeyEditReaction HotKeyEditModel::KeyUp(std::uint8_t virtualKey, std::uint16_t heldModifiers,
                                          std::uint16_t fieldValue) {
  return KeyEvent(virtualKey, heldModifiers, fieldValue, !IsModifierKey(virtualKey));
}

HotKeyEditReaction HotKeyEditModel::FocusLost() {
  const std::uint16_t before = HotKey();
  heldModifiers_ = 0;
  ReleaseWin();
  return Finish(before, false);
}

HotKeyEditReaction HotKeyEditModel::KeyEvent(std::uint8_t virtualKey, std::uint16_t heldModifiers,
                                             std::uint16_t fieldValue, bool takesWinState) {
  const std::uint16_t before = HotKey();
  heldModifiers_ = heldModifiers & (kHotKeyShift | kHotKeyCtrl | kHotKeyAlt);
  if (virtualKey == kClearKey) {
    fieldHotKey_ = 0;
    FWinkey = false;
    return Finish(before, true);
  }
  fieldHotKey_ = HotKeyFromFieldValue(fieldValue);
  if (takesWinState) FWinkey = FWinkeyPressed;
  return Finish(before, false);
}

void HotKeyEditModel::ReleaseWin() {
  FWinkeyPressed = false;
  // Win alone is no hotkey.
  if (FWinkey && !HasKey(fieldHotKey_)) FWinkey = false;
}

HotKeyEditReaction HotKeyEditModel::Finish(std::uint16_t before, bool resetField) {
  HotKeyEditReaction reaction;
  reaction.resetField = resetField;
  reaction.changed = HotKey() != before;
  if (reaction.changed && onChange_) onChange_();
  return reaction;
}

std::u16string HotKeyEditModel::DisplayText(const KeyLayoutNames& layout) const {
  std::uint16_t shown = fieldHotKey_ != 0 ? fieldHotKey_ : heldModifiers_;
  if (FWinkey || FWinkeyPressed) shown |= kHotKeyWin;
  const std::u16string full = HotKeyFullText(shown, layout);
  if (full.empty()) return std::u16string(kHotKeyEditNoneText);
  std::u16string text;
  text.reserve(full.size() + 8);
  for (const char16_t c : full) {
    if (c == u'+')
      text += u" + ";
    else
      text += c;
  }
  return text;
}

}  // namespace zelvar
