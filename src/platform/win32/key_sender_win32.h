#pragma once
// Synthesised key events with one SendInput per keystroke, each event marked
// as the program's own.

#include "hotkeys/key_sender.h"

namespace zelvar::platform::win32 {

class Win32KeySender final : public IKeySender {
 public:
  std::size_t SendKeys(std::span<const KeyEvent> events) override;
  std::uint16_t ScanCodeOf(std::uint8_t virtualKey) override;
};

}  // namespace zelvar::platform::win32
