#pragma once
// Recognises a tap of a lone modifier key (Ctrl, Shift or Alt pressed and
// released with nothing else pressed meanwhile) from the raw key events of a
// keyboard hook. Two taps in quick succession call the main screen; the timing
// is the hotkey service's business, this only says "one tap of Ctrl".
//
// The hook reports the left and right modifier codes; both count as the
// generic key. Held keys repeat their key-down events: those are ignored.
// Events the program sends itself (the pass-through of a hotkey, the paste)
// carry kOwnKeyInputMarker and are ignored entirely, so a synthesised Ctrl+V
// neither counts as a tap nor spoils a tap the user is making.

#include <bitset>
#include <cstdint>

namespace zelvar {

class ModifierTaps {
 public:
  // Feeds one key event. Returns the generic modifier (kVkShift, kVkControl,
  // kVkMenu) when this event completes a tap of it, else 0.
  std::uint8_t OnKey(std::uint8_t virtualKey, bool keyUp, bool ownInput);

  // Forgets every key believed to be down. Called whenever watching starts,
  // because a release that happened while nobody watched would otherwise keep
  // its key "down" and spoil every later tap.
  void Reset();

  // The generic code of a modifier key (left/right folded), or the key itself.
  static std::uint8_t Generic(std::uint8_t virtualKey);

 private:
  std::bitset<256> down_;
  std::uint8_t candidate_ = 0;  // the modifier that went down alone and is still clean
};

}  // namespace zelvar
