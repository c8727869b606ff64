#include "platform/win32/clipboard_listener.h"

#include "platform/win32/callback_guard.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

namespace zelvar::platform::win32 {
namespace {

constexpr wchar_t kListenerClass[] = L"ZelvarClipboardListener";

LRESULT CALLBACK ListenerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardCallback<LRESULT>(0, [&]() -> LRESULT {
    if (message == WM_CLIPBOARDUPDATE) {
      static const std::wstring mainClass = ToWide(kMainWindowClassName);
      // Looked up at every change: the main window may be created after the
      // listener, or be re-created.
      const HWND main = ::FindWindowW(mainClass.c_str(), nullptr);
      if (main != nullptr) ::PostMessageW(main, kClipChangedMessage, 0, 0);
      return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  });
}

void RegisterListenerClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &ListenerProcedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kListenerClass;
  if (::RegisterClassExW(&windowClass) == 0) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_CLASS_ALREADY_EXISTS) ThrowSystemError(error);
  }
}

class Win32ClipboardListener final : public IClipboardListener {
 public:
  Win32ClipboardListener() {
    RegisterListenerClass();
    // A message-only window: never shown, never enumerated, and never found
    // by a search for the main window.
    window_.reset(::CreateWindowExW(0, kListenerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr));
    if (!window_) ThrowLastError();
    if (!::AddClipboardFormatListener(window_.get())) {
      const DWORD error = ::GetLastError();
      window_.reset();
      ThrowSystemError(error);
    }
  }
  ~Win32ClipboardListener() override {
    if (window_) ::RemoveClipboardFormatListener(window_.get());
  }
  Win32ClipboardListener(const Win32ClipboardListener&) = delete;
  Win32ClipboardListener& operator=(const Win32ClipboardListener&) = delete;

  void Stop() override {
    if (!window_) return;
    const bool removed = ::RemoveClipboardFormatListener(window_.get()) != FALSE;
    const DWORD error = removed ? ERROR_SUCCESS : ::GetLastError();
    // The window goes either way: without it no notification can arrive.
    window_.reset();
    if (!removed) ThrowSystemError(error);
  }

 private:
  UniqueWindow window_;
};

}  // namespace

std::unique_ptr<IClipboardListener> Win32ClipboardListeners::Listen() {
  return std::make_unique<Win32ClipboardListener>();
}

}  // namespace zelvar::platform::win32
