#pragma once
// Keystrokes the program makes itself: the paste into the target window, and a
// hotkey passed through to the application in front while hotkeys cannot be
// used. Every such event carries kOwnKeyInputMarker, so the program's own
// keyboard watching can tell them from the user's presses: a synthesised
// Ctrl+V must never count as a press of Ctrl.

#include <cstdint>

namespace zelvar {

// Carried in each synthesised event's extra information.
inline constexpr std::uintptr_t kOwnKeyInputMarker = 0x5A4C5652;

class IKeySender {
 public:
  virtual ~IKeySender() = default;
  // One key event as the system's keyboard input would make it.
  virtual void SendKey(std::uint8_t virtualKey, std::uint16_t scanCode, bool keyUp, bool extended) = 0;
  // The scan code of a virtual key in the current keyboard layout (0 when none).
  virtual std::uint16_t ScanCodeOf(std::uint8_t virtualKey) = 0;
};

}  // namespace zelvar
