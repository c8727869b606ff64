#include "platform/win32/instance_channel.h"

#include <string>

#include "platform/win32/callback_guard.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"

namespace zelvar::platform::win32 {

namespace {

class Win32InstanceMutex final : public IInstanceMutex {
 public:
  Win32InstanceMutex(UniqueHandle handle, bool existed) : handle_(std::move(handle)), existed_(existed) {}
  bool ExistedAlready() const override { return existed_; }

 private:
  UniqueHandle handle_;  // none for a mutex of another user's rights
  bool existed_;
};

class Win32WatchedProcess final : public IWatchedProcess {
 public:
  explicit Win32WatchedProcess(UniqueHandle process) : process_(std::move(process)) {}
  bool HasEnded() override { return ::WaitForSingleObject(process_.get(), 0) != WAIT_TIMEOUT; }

 private:
  UniqueHandle process_;
};

// Class names are compared as the system compares them: without regard to case.
bool HasClass(HWND window, const std::wstring& className) {
  wchar_t buffer[256] = {};
  const int length = ::GetClassNameW(window, buffer, 256);
  return length > 0 && ::CompareStringOrdinal(buffer, length, className.c_str(), static_cast<int>(className.size()),
                                              TRUE) == CSTR_EQUAL;
}

}  // namespace

bool Win32InstanceChannel::MutexExists(std::u16string_view name) {
  const UniqueHandle mutex(::OpenMutexW(SYNCHRONIZE, FALSE, ToWide(name).c_str()));
  // A mutex of another user's rights still exists.
  return mutex.valid() || ::GetLastError() == ERROR_ACCESS_DENIED;
}

std::unique_ptr<IInstanceMutex> Win32InstanceChannel::OpenOrCreateMutex(std::u16string_view name) {
  UniqueHandle mutex(::CreateMutexW(nullptr, FALSE, ToWide(name).c_str()));
  // Read at once: the answer of this very call decides which process is first.
  const DWORD error = ::GetLastError();
  if (!mutex) {
    // It exists, made with rights that do not let this process open it.
    if (error == ERROR_ACCESS_DENIED) return std::make_unique<Win32InstanceMutex>(UniqueHandle(), true);
    ThrowSystemError(error);
  }
  return std::make_unique<Win32InstanceMutex>(std::move(mutex), error == ERROR_ALREADY_EXISTS);
}

WindowHandle Win32InstanceChannel::FindTopLevelWindow(std::u16string_view className) {
  struct Search {
    std::wstring className;
    HWND found = nullptr;
  } search{ToWide(className)};
  ::EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        return GuardCallback<BOOL>(FALSE, [&]() -> BOOL {
          auto* s = reinterpret_cast<Search*>(parameter);
          if (!HasClass(window, s->className)) return TRUE;
          s->found = window;
          return FALSE;
        });
      },
      reinterpret_cast<LPARAM>(&search));
  return FromHwnd(search.found);
}

WindowHandle Win32InstanceChannel::OwnerWindow(WindowHandle window) {
  return FromHwnd(::GetWindow(ToHwnd(window), GW_OWNER));
}

WindowHandle Win32InstanceChannel::VisibleWindowBelow(WindowHandle window) {
  for (HWND below = ::GetWindow(ToHwnd(window), GW_HWNDNEXT); below != nullptr;
       below = ::GetWindow(below, GW_HWNDNEXT)) {
    if (::IsWindowVisible(below)) return FromHwnd(below);
  }
  return 0;
}

void Win32InstanceChannel::BringToForeground(WindowHandle window) { ::SetForegroundWindow(ToHwnd(window)); }

bool Win32InstanceChannel::SendWithTimeout(WindowHandle window, std::uint32_t message, std::uint32_t timeoutMs) {
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutW(ToHwnd(window), message, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
}

bool Win32InstanceChannel::SendCopyDataWithTimeout(WindowHandle window, WindowHandle wParam, std::uintptr_t dwData,
                                                   const std::vector<std::uint8_t>& data, std::uint32_t timeoutMs) {
  COPYDATASTRUCT block{};
  block.dwData = static_cast<ULONG_PTR>(dwData);
  block.cbData = static_cast<DWORD>(data.size());
  block.lpData = const_cast<std::uint8_t*>(data.data());
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutW(ToHwnd(window), WM_COPYDATA, static_cast<WPARAM>(wParam),
                               reinterpret_cast<LPARAM>(&block), SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
}

void Win32InstanceChannel::StartProgram(std::u16string_view programPath, std::u16string_view arguments) {
  const std::wstring path = ToWide(programPath);
  std::wstring commandLine = L"\"" + path + L"\"";
  if (!arguments.empty()) commandLine += L" " + ToWide(arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    ThrowLastError();
  }
  // Not waited for: the handles are closed at once.
  const UniqueHandle processHandle(process.hProcess);
  const UniqueHandle threadHandle(process.hThread);
}

std::uint32_t Win32InstanceChannel::OwnProcessId() { return ::GetCurrentProcessId(); }

std::unique_ptr<IWatchedProcess> Win32InstanceChannel::WatchProcess(std::uint32_t processId,
                                                                    std::u16string_view programPath) {
  UniqueHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return nullptr;  // ended (or never ours to see)
  // An id passes on once its process has ended: only our own program file counts.
  std::wstring image(32768, L'\0');
  DWORD length = static_cast<DWORD>(image.size());
  if (!::QueryFullProcessImageNameW(process.get(), 0, image.data(), &length)) return nullptr;
  const std::wstring expected = ToWide(programPath);
  if (::CompareStringOrdinal(image.c_str(), static_cast<int>(length), expected.c_str(),
                             static_cast<int>(expected.size()), TRUE) != CSTR_EQUAL) {
    return nullptr;
  }
  return std::make_unique<Win32WatchedProcess>(std::move(process));
}

}  // namespace zelvar::platform::win32
