#include "ui/win32/paste_system_win32.h"

#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"

namespace zelvar::ui::win32 {

using platform::win32::FromHwnd;
using platform::win32::ToHwnd;

platform::WindowHandle Win32PasteSystem::ForegroundWindow() { return FromHwnd(::GetForegroundWindow()); }

bool Win32PasteSystem::SetForegroundWindow(platform::WindowHandle window) {
  return ::SetForegroundWindow(ToHwnd(window)) != FALSE;
}

platform::WindowHandle Win32PasteSystem::NextLowerWindow(platform::WindowHandle window) {
  return FromHwnd(::GetWindow(ToHwnd(window), GW_HWNDNEXT));
}

bool Win32PasteSystem::IsWindowVisible(platform::WindowHandle window) {
  return ::IsWindowVisible(ToHwnd(window)) != FALSE;
}

std::optional<CaretInfo> Win32PasteSystem::ForegroundCaret() {
  // The caret belongs to the thread of the window in front, not to ours.
  const DWORD thread = ::GetWindowThreadProcessId(::GetForegroundWindow(), nullptr);
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (::GetGUIThreadInfo(thread, &info) == FALSE || info.hwndCaret == nullptr) return std::nullopt;
  CaretInfo caret;
  caret.window = FromHwnd(info.hwndCaret);
  caret.left = info.rcCaret.left;
  caret.top = info.rcCaret.top;
  caret.right = info.rcCaret.right;
  caret.bottom = info.rcCaret.bottom;
  return caret;
}

ScreenPoint Win32PasteSystem::ClientToScreen(platform::WindowHandle window, ScreenPoint point) {
  POINT p{point.x, point.y};
  ::ClientToScreen(ToHwnd(window), &p);
  return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

void Win32PasteSystem::Sleep(std::uint32_t ms) { ::Sleep(ms); }

}  // namespace zelvar::ui::win32
