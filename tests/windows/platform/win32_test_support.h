#pragma once
// Helpers shared by the tests of the Win32 layer.

#include <gtest/gtest.h>
#include <winternl.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "base/text.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"

namespace zelvar::platform::win32::testing {

// gtest prints UTF-8; the program's text is UTF-16.
inline std::string Show(std::u16string_view text) { return Utf16ToUtf8(text); }

// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    EXPECT_GT(length, 0u);
    static int counter = 0;
    path_ = FromWideBuffer(temp, length) + u"zelvar-test-" + ToU16(::GetCurrentProcessId()) + u"-" + ToU16(++counter);
    EXPECT_TRUE(::CreateDirectoryW(ToWide(path_).c_str(), nullptr)) << Show(path_);
  }
  ~TempFolder() {
    std::wstring list = ToWide(path_);
    list.append(2, L'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = list.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    ::SHFileOperationW(&op);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::u16string& path() const { return path_; }
  std::u16string operator/(std::u16string_view name) const { return path_ + u"\\" + std::u16string(name); }

 private:
  std::u16string path_;
};

// Calls `condition` until it holds or the deadline passes; true when it held.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Processes this thread's messages (hooks and hotkeys run inside them) until
// the condition holds or the deadline passes; true when it held.
inline bool PumpUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// The GDI objects alive in this process, -1 when they cannot be counted.
// Windows answers GetGuiResources; Wine does not implement it, and there the
// process's GDI handle table is counted, the table the process environment
// block points at (Wine's gdi32 reads its object types from it; its entries
// have the layout of Windows' own: 24 bytes, the type in the byte at 14, no
// type when free). Count before and after a repeated operation, once the
// operation has run once: the first run may create objects kept for the run.
inline int GdiObjectCount() {
  const DWORD counted = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  if (counted != 0) return static_cast<int>(counted);
  using Query = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION process{};
  if (query == nullptr ||
      query(::GetCurrentProcess(), ProcessBasicInformation, &process, sizeof(process), nullptr) != 0 ||
      process.PebBaseAddress == nullptr) {
    return -1;
  }
  constexpr std::size_t kHandleTableOffset = 0xF8;  // PEB.GdiSharedHandleTable on x64
  constexpr std::size_t kEntrySize = 24;
  constexpr std::size_t kTypeOffset = 14;
  constexpr std::size_t kEntries = 0x10000;
  const auto* block = reinterpret_cast<const unsigned char*>(process.PebBaseAddress);
  const unsigned char* table = nullptr;
  std::memcpy(&table, block + kHandleTableOffset, sizeof(table));
  if (table == nullptr) return -1;
  int alive = 0;
  for (std::size_t i = 0; i < kEntries; ++i) alive += table[i * kEntrySize + kTypeOffset] != 0 ? 1 : 0;
  return alive;
}

// A top-level window of a class of the test's own, counting the application
// messages it receives.
class TestWindow {
 public:
  static constexpr UINT kCountedMessage = WM_APP + 7;
  static constexpr wchar_t kClassName[] = L"ZelvarTestWindow";

  explicit TestWindow(std::u16string_view title, bool visible = false) {
    static const ATOM atom = [] {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof(windowClass);
      windowClass.lpfnWndProc = &TestWindow::Procedure;
      windowClass.hInstance = ::GetModuleHandleW(nullptr);
      windowClass.lpszClassName = kClassName;
      return ::RegisterClassExW(&windowClass);
    }();
    EXPECT_NE(atom, 0);
    const DWORD style = visible ? WS_OVERLAPPEDWINDOW | WS_VISIBLE : WS_OVERLAPPEDWINDOW;
    window_.reset(::CreateWindowExW(0, kClassName, ToWide(title).c_str(), style, 10, 10, 200, 100, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr));
    EXPECT_TRUE(window_.valid());
    ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }

  HWND hwnd() const { return window_.get(); }
  WindowHandle handle() const { return FromHwnd(window_.get()); }
  int counted() const { return counted_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kCountedMessage) {
      auto* self = reinterpret_cast<TestWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
      if (self != nullptr) ++self->counted_;
      return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

  UniqueWindow window_;
  int counted_ = 0;
};

// A low-level hook of the test on a thread of its own, so that it answers
// while the test's thread is busy. Made before the program's hook: the system
// calls the later hook first, so a key this one has seen has passed the
// program's hook.
class KeySentinelThread {
 public:
  KeySentinelThread() {
    thread_ = std::thread([this] {
      MSG message;
      ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists from here
      current_ = this;
      const HHOOK hook = ::SetWindowsHookExW(WH_KEYBOARD_LL, &Procedure, ::GetModuleHandleW(nullptr), 0);
      threadId_ = ::GetCurrentThreadId();
      installed_ = hook != nullptr;
      ready_ = true;
      while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
      if (hook != nullptr) ::UnhookWindowsHookEx(hook);
      current_ = nullptr;
    });
    WaitUntil([this] { return ready_.load(); });
  }
  ~KeySentinelThread() {
    ::PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  KeySentinelThread(const KeySentinelThread&) = delete;
  KeySentinelThread& operator=(const KeySentinelThread&) = delete;

  bool installed() const { return installed_; }
  int seen() const { return seen_; }

 private:
  static LRESULT CALLBACK Procedure(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && current_ != nullptr) ++current_->seen_;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static inline KeySentinelThread* current_ = nullptr;
  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  std::atomic<bool> installed_{false};
  std::atomic<bool> ready_{false};
  std::atomic<int> seen_{0};
};

}  // namespace zelvar::platform::win32::testing
