#include "platform/win32/win32_platform.h"

#include "platform/win32/system_library.h"
#include "platform/win32/wide_text.h"

namespace zelvar::platform::win32 {

std::uint32_t Win32Clock::TickCount() { return ::GetTickCount(); }

LocalTime Win32Clock::Now() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

void Win32Clock::Sleep(std::uint32_t ms) { ::Sleep(ms); }

bool Win32MessagePump::ProcessPendingMessages() {
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // A wait inside a handler must not swallow the request to end the
      // program: the quit goes back into the queue for the main loop.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return true;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return false;
}

namespace {

UINT ButtonsStyle(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::OkCancel:
      return MB_OKCANCEL;
    case MessageBoxButtons::YesNo:
      return MB_YESNO;
    case MessageBoxButtons::YesNoCancel:
      return MB_YESNOCANCEL;
    case MessageBoxButtons::Ok:
      break;
  }
  return MB_OK;
}

UINT IconStyle(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::Information:
      return MB_ICONINFORMATION;
    case MessageBoxIcon::Question:
      return MB_ICONQUESTION;
    case MessageBoxIcon::Warning:
      return MB_ICONWARNING;
    case MessageBoxIcon::Error:
      return MB_ICONERROR;
    case MessageBoxIcon::None:
      break;
  }
  return 0;
}

UINT DefaultButtonStyle(int index) {
  switch (index) {
    case 1:
      return MB_DEFBUTTON2;
    case 2:
      return MB_DEFBUTTON3;
    default:
      return MB_DEFBUTTON1;
  }
}

// What a box that could not be shown counts as: the answer that does nothing.
MessageBoxResult DeclinedResult(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::OkCancel:
    case MessageBoxButtons::YesNoCancel:
      return MessageBoxResult::Cancel;
    case MessageBoxButtons::YesNo:
      return MessageBoxResult::No;
    case MessageBoxButtons::Ok:
      break;
  }
  return MessageBoxResult::Ok;
}

}  // namespace

MessageBoxResult Win32MessageBoxes::Show(const MessageBoxRequest& request) {
  UINT style = ButtonsStyle(request.buttons) | IconStyle(request.icon) | DefaultButtonStyle(request.defaultButton);
  // The program is resident and often not in front when it has to ask; the
  // box comes forward itself. Owned by the given window it stays above it even
  // when that window is topmost; without an owner it must be topmost itself and
  // keeps the program's other windows disabled while it is open.
  style |= MB_SETFOREGROUND;
  if (request.owner == 0) style |= MB_TOPMOST | MB_TASKMODAL;

  const int pressed = ::MessageBoxW(ToHwnd(request.owner), ToWide(request.text).c_str(),
                                    ToWide(request.caption).c_str(), style);
  switch (pressed) {
    case IDOK:
      return MessageBoxResult::Ok;
    case IDCANCEL:
      return MessageBoxResult::Cancel;
    case IDYES:
      return MessageBoxResult::Yes;
    case IDNO:
      return MessageBoxResult::No;
    default:
      return DeclinedResult(request.buttons);
  }
}

void Win32Sound::PlayFile(std::u16string_view path) {
  // The sound library is not a known DLL: taken from the system folder, never
  // from the program's.
  static const auto playSound = SystemFunction<decltype(::PlaySoundW)>(L"winmm.dll", "PlaySoundW");
  if (playSound == nullptr) return;
  // Asynchronous and silent on failure: a missing sound file must never hold
  // up or break storing a clip.
  playSound(ToWide(path).c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

void Win32Sound::Beep() { ::MessageBeep(MB_OK); }

}  // namespace zelvar::platform::win32
