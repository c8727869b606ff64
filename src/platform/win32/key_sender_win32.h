#pragma once
// Synthesised key events with SendInput, each marked as the program's own.

#include "hotkeys/key_sender.h"

namespace zelvar::platform::win32 {

class Win32KeySender final : public IKeySender {
 public:
  void SendKey(std::uint8_t virtualKey, std::uint16_t scanCode, bool keyUp, bool extended) override;
  std::uint16_t ScanCodeOf(std::uint8_t virtualKey) override;
};

}  // namespace zelvar::platform::win32
