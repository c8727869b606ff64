#include "platform/win32/handles.h"

#include <commctrl.h>

#include "platform/win32/callback_guard.h"
#include "platform/win32/system_error.h"

namespace zelvar::platform::win32 {
namespace {

constexpr UINT_PTR kOwnerSubclassId = 0x5A4F;

// A creation answered with this fails: FALSE for WM_NCCREATE, -1 for WM_CREATE.
LRESULT FailedCreationAnswer(UINT message) { return message == WM_CREATE ? -1 : 0; }

}  // namespace

void EnsureWindowClass(const wchar_t* name, UINT style, HCURSOR cursor, HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = style;
  windowClass.lpfnWndProc = &OwnedWindow::Procedure;
  windowClass.hInstance = instance != nullptr ? instance : ::GetModuleHandleW(nullptr);
  windowClass.hCursor = cursor;
  windowClass.lpszClassName = name;
  if (::RegisterClassExW(&windowClass) == 0) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_CLASS_ALREADY_EXISTS) ThrowSystemError(error);
  }
}

OwnedWindow::~OwnedWindow() {
  handler_ = nullptr;
  Destroy();
}

HWND OwnedWindow::CreateRaw(const WindowCreation& creation, void* creationData) const noexcept {
  const HINSTANCE instance = creation.instance != nullptr ? creation.instance : ::GetModuleHandleW(nullptr);
  const HMENU idOrMenu =
      (creation.style & WS_CHILD) != 0 ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(creation.childId)) : nullptr;
  return ::CreateWindowExW(creation.exStyle, creation.className, creation.title, creation.style, creation.x, creation.y,
                           creation.width, creation.height, creation.parent, idOrMenu, instance, creationData);
}

void OwnedWindow::Create(const WindowCreation& creation, IWindowMessages* handler) {
  Destroy();
  handler_ = handler;
  creationError_ = nullptr;
  creating_ = true;
  const HWND created = CreateRaw(creation, this);
  const DWORD error = ::GetLastError();
  creating_ = false;
  if (std::exception_ptr thrown = std::exchange(creationError_, nullptr)) {
    // The window may have been made all the same (the handler threw at a
    // message whose answer cannot refuse the creation): it goes.
    Destroy();
    std::rethrow_exception(thrown);
  }
  if (created == nullptr) {
    // Whatever WM_NCDESTROY did or did not tell: there is no window.
    window_ = nullptr;
    ThrowSystemError(error != ERROR_SUCCESS ? error : ERROR_CANNOT_FIND_WND_CLASS);
  }
}

void OwnedWindow::CreateControl(const WindowCreation& creation) {
  Destroy();
  handler_ = nullptr;
  window_ = CreateRaw(creation, nullptr);
  if (window_ == nullptr) ThrowLastError();
  if (!::SetWindowSubclass(window_, &OwnedWindow::ControlSubclass, kOwnerSubclassId,
                           reinterpret_cast<DWORD_PTR>(this))) {
    const DWORD error = ::GetLastError();
    // Unwatched, it could go without this object knowing: it goes now.
    Destroy();
    ThrowSystemError(error != ERROR_SUCCESS ? error : ERROR_NOT_ENOUGH_MEMORY);
  }
}

void OwnedWindow::Destroy() noexcept {
  const HWND window = window_;
  if (window == nullptr) return;
  if (!::DestroyWindow(window) && ::GetWindowLongPtrW(window, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this)) {
    // Refused (asked from a thread not the window's): at least no message may
    // reach this object any more.
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  }
  // Cleared at WM_NCDESTROY already when the window went; when it could not
  // go, the handle is no longer this object's to use either.
  window_ = nullptr;
}

LRESULT CALLBACK OwnedWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<OwnedWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (owner != nullptr) {
      owner->window_ = window;
      ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    }
  }
  auto* owner = reinterpret_cast<OwnedWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (owner->window_ == window) owner->window_ = nullptr;
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  IWindowMessages* handler = owner->handler_;
  if (handler == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  // Read now: the handler may end the owner (a click that ends the program).
  const bool creating = owner->creating_;
  try {
    return handler->OnWindowMessage(window, message, wParam, lParam);
  } catch (...) {
    if (creating) {
      // The creator gets it, as from a constructor; the owner lives until
      // CreateWindowExW has returned to it.
      if (!owner->creationError_) owner->creationError_ = std::current_exception();
      return FailedCreationAnswer(message);
    }
    // Never through the system's frames: shown, and the system gets a harmless answer.
    ReportCallbackError();
    return 0;
  }
}

LRESULT CALLBACK OwnedWindow::ControlSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR /*subclassId*/, DWORD_PTR owner) {
  if (message == WM_NCDESTROY) {
    auto* self = reinterpret_cast<OwnedWindow*>(owner);
    if (self->window_ == window) self->window_ = nullptr;
    ::RemoveWindowSubclass(window, &OwnedWindow::ControlSubclass, kOwnerSubclassId);
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace zelvar::platform::win32
