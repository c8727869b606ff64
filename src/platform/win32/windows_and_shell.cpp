#include <algorithm>

#include "platform/win32/callback_guard.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"

namespace zelvar::platform::win32 {
namespace {

// Class names and titles are read into a buffer of 256: at most 255 characters.
constexpr int kNameBuffer = 256;

}  // namespace

WindowHandle Win32Windows::ForegroundWindow() { return FromHwnd(::GetForegroundWindow()); }

std::u16string Win32Windows::ClassName(WindowHandle window) {
  wchar_t buffer[kNameBuffer] = {};
  const int length = ::GetClassNameW(ToHwnd(window), buffer, kNameBuffer);
  return length > 0 ? FromWideBuffer(buffer, static_cast<std::size_t>(length)) : std::u16string();
}

std::u16string Win32Windows::Title(WindowHandle window) {
  // GetWindowTextW sends WM_GETTEXT to a window of this process and waits for
  // its thread; the text the system keeps for the window needs no answer.
  wchar_t buffer[kNameBuffer] = {};
  const int length = ::InternalGetWindowText(ToHwnd(window), buffer, kNameBuffer);
  return length > 0 ? FromWideBuffer(buffer, static_cast<std::size_t>(std::min(length, kNameBuffer - 1)))
                    : std::u16string();
}

std::u16string Win32Windows::ExePath(WindowHandle window) {
  DWORD processId = 0;
  if (window == 0 || ::GetWindowThreadProcessId(ToHwnd(window), &processId) == 0 || processId == 0) return {};
  // The image name needs no more than this. Asking for more (reading the
  // process's memory) is refused for an elevated process, whose windows would
  // then match no watched-window entry that names its program.
  const UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return {};
  wchar_t buffer[MAX_PATH + 1] = {};
  DWORD size = MAX_PATH + 1;
  if (!::QueryFullProcessImageNameW(process.get(), 0, buffer, &size)) return {};
  return FromWideBuffer(buffer, size);
}

std::vector<TopLevelWindow> Win32Windows::TopLevelWindows() {
  std::vector<HWND> handles;
  ::EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        return GuardCallback<BOOL>(FALSE, [&]() -> BOOL {
          reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
          return TRUE;
        });
      },
      reinterpret_cast<LPARAM>(&handles));
  // Read after the enumeration: a window that has gone meanwhile reads as empty.
  std::vector<TopLevelWindow> windows;
  windows.reserve(handles.size());
  for (const HWND handle : handles) {
    const WindowHandle window = FromHwnd(handle);
    windows.push_back({window, ClassName(window), Title(window), ExePath(window)});
  }
  return windows;
}

bool Win32Shell::Open(std::u16string_view target) {
  const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", ToWide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecuteW returns a number dressed as a handle; above 32 means success.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

std::u16string Win32Shell::StartupFolder() {
  UniqueCoTaskMemory path;
  wchar_t* raw = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_Startup, 0, nullptr, &raw);
  path.reset(raw);  // freed even when the call failed after allocating
  if (FAILED(result) || raw == nullptr) return {};
  return FromWide(raw);
}

bool Win32Shell::CreateShortcut(std::u16string_view linkPath, std::u16string_view target,
                                std::u16string_view workingFolder) {
  const ComApartment com;
  if (!com.usable()) return false;
  ComPtr<IShellLinkW> link;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.receive()))) {
    return false;
  }
  if (FAILED(link->SetPath(ToWide(target).c_str()))) return false;
  if (FAILED(link->SetWorkingDirectory(ToWide(workingFolder).c_str()))) return false;
  ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.receive()))) return false;
  return SUCCEEDED(file->Save(ToWide(linkPath).c_str(), TRUE));
}

std::u16string Win32Shell::ProgramFilePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) ThrowLastError();
    // A full buffer means the path may have been cut: try again with more room.
    if (length < buffer.size()) return FromWide(std::wstring_view(buffer.data(), length));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace zelvar::platform::win32
