#include "platform/win32/key_sender_win32.h"

#include <climits>
#include <vector>

#include "platform/win32/windows_api.h"

namespace zelvar::platform::win32 {

std::size_t Win32KeySender::SendKeys(std::span<const KeyEvent> events) {
  if (events.empty() || events.size() > INT_MAX) return 0;
  std::vector<INPUT> inputs(events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    const KeyEvent& event = events[i];
    INPUT& input = inputs[i];
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = event.virtualKey;
    input.ki.wScan = event.scanCode;
    input.ki.dwFlags = (event.keyUp ? KEYEVENTF_KEYUP : 0u) | (event.extended ? KEYEVENTF_EXTENDEDKEY : 0u);
    input.ki.dwExtraInfo = kOwnKeyInputMarker;
  }
  // One call: the system puts the events into the input stream together, so
  // nothing else the user types can come between them.
  return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::uint16_t Win32KeySender::ScanCodeOf(std::uint8_t virtualKey) {
  return static_cast<std::uint16_t>(::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC) & 0xFFFFu);
}

}  // namespace zelvar::platform::win32
