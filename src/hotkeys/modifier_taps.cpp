#include "hotkeys/modifier_taps.h"

#include "hotkeys/hotkey_text.h"

namespace zelvar {

namespace {

bool IsTapModifier(std::uint8_t vk) { return vk == kVkShift || vk == kVkControl || vk == kVkMenu; }

}  // namespace

std::uint8_t ModifierTaps::Generic(std::uint8_t virtualKey) {
  switch (virtualKey) {
    case 0xA0:  // left and right Shift
    case 0xA1:
      return kVkShift;
    case 0xA2:  // left and right Ctrl
    case 0xA3:
      return kVkControl;
    case 0xA4:  // left and right Alt
    case 0xA5:
      return kVkMenu;
    default:
      return virtualKey;
  }
}

std::uint8_t ModifierTaps::OnKey(std::uint8_t virtualKey, bool keyUp, bool ownInput) {
  if (ownInput) return 0;
  const std::uint8_t vk = Generic(virtualKey);
  if (keyUp) {
    down_.reset(vk);
    if (vk != candidate_ || vk == 0) return 0;
    candidate_ = 0;
    return vk;
  }
  if (down_.test(vk)) return 0;  // auto-repeat of a held key (or the other side of the same modifier)
  // A new key: it spoils the modifier held now. It becomes the candidate
  // itself only when it is a modifier pressed while nothing else is down, so
  // Ctrl held while Shift is tapped is a chord, not a tap of Shift.
  candidate_ = IsTapModifier(vk) && down_.none() ? vk : 0;
  down_.set(vk);
  return 0;
}

void ModifierTaps::Reset() {
  down_.reset();
  candidate_ = 0;
}

}  // namespace zelvar
