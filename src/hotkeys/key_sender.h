#pragma once
// Keystrokes the program makes itself: the paste into the target window, and a
// hotkey passed through to the application in front while hotkeys cannot be
// used. Every such event carries kOwnKeyInputMarker, so the program's own
// keyboard watching can tell them from the user's presses: a synthesised
// Ctrl+V must never count as a press of Ctrl.
//
// A keystroke is handed to the system in one piece: no key the user presses
// meanwhile can come between its events (Ctrl down, the user's "a", V would
// select all), and the system takes all of it or nothing, so a refusal halfway
// cannot leave Ctrl held down for the user's next keys.

#include <cstddef>
#include <cstdint>
#include <span>

namespace zelvar {

// Carried in each synthesised event's extra information.
inline constexpr std::uintptr_t kOwnKeyInputMarker = 0x5A4C5652;

// One key event as the system's keyboard input would make it.
struct KeyEvent {
  std::uint8_t virtualKey = 0;
  std::uint16_t scanCode = 0;
  bool keyUp = false;
  bool extended = false;
  bool operator==(const KeyEvent&) const = default;
};

class IKeySender {
 public:
  virtual ~IKeySender() = default;
  // Puts the events into the system's input in one call, in order. Returns
  // how many the system took: all, or fewer when it refused the rest (0 when
  // input is blocked, e.g. while another desktop is shown).
  virtual std::size_t SendKeys(std::span<const KeyEvent> events) = 0;
  // The scan code of a virtual key in the current keyboard layout (0 when none).
  virtual std::uint16_t ScanCodeOf(std::uint8_t virtualKey) = 0;
};

// Sends a whole keystroke with one SendKeys. When the system takes only a part
// of it, the keys that part pressed and did not release are released again.
// True when every event was taken.
bool SendKeystroke(IKeySender& keys, std::span<const KeyEvent> events);

}  // namespace zelvar
