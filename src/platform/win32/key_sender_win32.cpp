#include "platform/win32/key_sender_win32.h"

#include "platform/win32/windows_api.h"

namespace zelvar::platform::win32 {

void Win32KeySender::SendKey(std::uint8_t virtualKey, std::uint16_t scanCode, bool keyUp, bool extended) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = scanCode;
  input.ki.dwFlags = (keyUp ? KEYEVENTF_KEYUP : 0u) | (extended ? KEYEVENTF_EXTENDEDKEY : 0u);
  input.ki.dwExtraInfo = kOwnKeyInputMarker;
  ::SendInput(1, &input, sizeof(INPUT));
}

std::uint16_t Win32KeySender::ScanCodeOf(std::uint8_t virtualKey) {
  return static_cast<std::uint16_t>(::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC) & 0xFFFFu);
}

}  // namespace zelvar::platform::win32
