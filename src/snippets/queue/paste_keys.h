#pragma once
// Tells a paste keystroke from the key reports of the keyboard-hook library
// while the paste queue waits: Ctrl+V always, Shift+Insert when the setting
// allows it. Only the presses of V and Insert count; Shift and Ctrl are
// followed through their presses and releases.
//
// A low-level hook may report the left and right modifier keys by their own
// codes; both sides count as the modifier. A release that happened while the
// hook was not running never arrives, so the state is forgotten whenever the
// hook starts (Reset), or Ctrl would stay "down" and the next V alone would
// take an item off the queue. The program's own synthesised keys (the paste
// after a choice on the main screen) carry kHookKeyOwnInput and are passed
// over entirely: they are not the user's paste, and their Ctrl is not the
// user's Ctrl.

#include <cstdint>

namespace zelvar {

class PasteKeys {
 public:
  // One report: the virtual-key code and the keystroke flags the library
  // posts (hotkeys/hook_library.h). True when it completes a paste.
  bool OnKey(std::uint32_t virtualKey, std::uint32_t flags, bool shiftInsertPastes);
  // Forgets which modifiers are down (the hook starts).
  void Reset();

 private:
  bool shiftDown_ = false;
  bool ctrlDown_ = false;
};

}  // namespace zelvar
