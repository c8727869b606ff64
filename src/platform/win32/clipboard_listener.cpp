#include "platform/win32/clipboard_listener.h"

#include "platform/win32/handles.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

namespace zelvar::platform::win32 {
namespace {

constexpr wchar_t kListenerClass[] = L"ZelvarClipboardListener";

class Win32ClipboardListener final : public IClipboardListener, private IWindowMessages {
 public:
  Win32ClipboardListener() {
    EnsureWindowClass(kListenerClass);
    // A message-only window: never shown, never enumerated, and never found
    // by a search for the main window.
    window_.Create({.className = kListenerClass, .parent = HWND_MESSAGE}, this);
    if (!::AddClipboardFormatListener(window_.get())) ThrowLastError();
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
    window_.Destroy();
    if (!removed) ThrowSystemError(error);
  }

 private:
  LRESULT OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CLIPBOARDUPDATE) {
      static const std::wstring mainClass = ToWide(kMainWindowClassName);
      // Looked up at every change: the main window may be created after the
      // listener, or be re-created.
      const HWND main = ::FindWindowW(mainClass.c_str(), nullptr);
      if (main != nullptr) ::PostMessageW(main, kClipChangedMessage, 0, 0);
      return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

  OwnedWindow window_;
};

}  // namespace

std::unique_ptr<IClipboardListener> Win32ClipboardListeners::Listen() {
  return std::make_unique<Win32ClipboardListener>();
}

}  // namespace zelvar::platform::win32
