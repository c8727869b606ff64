#include "ui/win32/main_window.h"

#include <imm.h>

#include <optional>
#include <span>
#include <utility>

#include "platform/win32/callback_guard.h"
#include "platform/win32/system_error.h"
#include "platform/win32/win32_platform.h"

namespace zelvar::ui::win32 {

namespace {

using platform::win32::FromHwnd;
using platform::win32::GuardCallback;
using platform::win32::ThrowLastError;

constexpr UINT_PTR kAutoSaveTimer = 1;

// Posted to the application window once it has become active.
constexpr UINT kPassActivation = WM_APP + 1;

// The program's visible window that should have the keyboard instead of the
// hidden application window: the one it owns that was active last, else any
// visible one it owns.
HWND VisibleOwnedWindow(HWND application) {
  const HWND last = ::GetLastActivePopup(application);
  if (last != nullptr && last != application && ::IsWindowVisible(last) && ::IsWindowEnabled(last)) return last;
  HWND found = nullptr;
  std::pair<HWND, HWND*> search(application, &found);
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND candidate, LPARAM data) -> BOOL {
        return GuardCallback<BOOL>(FALSE, [&]() -> BOOL {
          auto* search = reinterpret_cast<std::pair<HWND, HWND*>*>(data);
          if (::GetWindow(candidate, GW_OWNER) == search->first && ::IsWindowVisible(candidate) &&
              ::IsWindowEnabled(candidate)) {
            *search->second = candidate;
            return FALSE;
          }
          return TRUE;
        });
      },
      reinterpret_cast<LPARAM>(&search));
  return found;
}

LRESULT HandleApplicationMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      // The hidden application window is what a second start brings to the
      // front after a command; the keyboard belongs to the program's window
      // the command opened, as it would if the user switched back to the
      // program. Passed on once the activation is complete.
      if (LOWORD(wParam) != WA_INACTIVE) ::PostMessageW(window, kPassActivation, 0, 0);
      break;
    case kPassActivation:
      if (::GetForegroundWindow() == window) {
        if (const HWND target = VisibleOwnedWindow(window)) {
          ::SetForegroundWindow(target);
          ::SetFocus(target);
        }
      }
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK ApplicationProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardCallback<LRESULT>(0, [&] { return HandleApplicationMessage(window, message, wParam, lParam); });
}

}  // namespace

WindowClassRegistration::WindowClassRegistration(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, UINT style)
    : instance_(instance), name_(name) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = name;
  if (::RegisterClassExW(&windowClass) == 0) ThrowLastError();
}

WindowClassRegistration::~WindowClassRegistration() { ::UnregisterClassW(name_, instance_); }

ApplicationWindow::ApplicationWindow(HINSTANCE instance)
    : class_(instance, kApplicationWindowClass, &ApplicationProcedure, 0) {
  // Hidden, and created on top of the z-order like every new window.
  window_.reset(::CreateWindowExW(0, kApplicationWindowClass, L"Zelvar", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  instance, nullptr));
  if (!window_) ThrowLastError();
}

MainWindow::MainWindow(HINSTANCE instance, HWND owner, bool dropShadow)
    : class_(instance, kMainWindowClass, &MainWindow::Procedure, dropShadow ? CS_DROPSHADOW : 0) {
  // Never activated by being shown (the user keeps typing where they were),
  // and a tool window owned by the hidden application window: no task-bar button.
  const HWND window = ::CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kMainWindowClass, L"Zelvar", WS_POPUP, 0,
                                        0, 0, 0, owner, nullptr, instance, this);
  if (window == nullptr) ThrowLastError();
}

MainWindow::~MainWindow() {
  controller_ = nullptr;
  if (window_ != nullptr) ::DestroyWindow(window_);
}

void MainWindow::Destroy() {
  if (window_ != nullptr) ::DestroyWindow(window_);
  controller_ = nullptr;
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Whatever a handler lets through (memory running out, say) ends here as an error box.
  return GuardCallback<LRESULT>(0, [&] { return Dispatch(window, message, wParam, lParam); });
}

LRESULT MainWindow::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = window_;
  IMainWindowEvents* controller = controller_;
  if (controller == nullptr) {
    if (message == WM_CLOSE) return 0;  // nothing may end the program before it is wired
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  if (screen_ != nullptr && controller->IsRunning()) {
    if (const std::optional<LRESULT> result = screen_->HandleWindowMessage(message, wParam, lParam)) return *result;
  }
  switch (message) {
    case platform::kClipChangedMessage:
      controller->OnClipChanged();
      return 0;
    case WM_COPYDATA: {
      const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (block == nullptr) return FALSE;
      // A block that says it has bytes but points at none is passed on as empty, and refused.
      const std::span<const std::uint8_t> data =
          block->lpData != nullptr
              ? std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(block->lpData), block->cbData)
              : std::span<const std::uint8_t>();
      return controller->OnCopyData(block->dwData, data) ? TRUE : FALSE;
    }
    case WM_TIMER:
      if (wParam == kAutoSaveTimer) {
        controller->OnAutoSaveTimer();
        return 0;
      }
      break;
    case WM_CLOSE:
      controller->OnCloseQuery();
      ::DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      // Closing the main window ends the program, also when the shut-down
      // fails (once its error has been shown).
      GuardCallback(0, [&] {
        controller->OnDestroy();
        return 0;
      });
      ::PostQuitMessage(0);
      return 0;
    case WM_QUERYENDSESSION:
      return controller->OnQueryEndSession() ? TRUE : FALSE;
    case WM_ENDSESSION:
      controller->OnEndSession(wParam != FALSE);
      return 0;
    default:
      if (controller->OnCommandMessage(message)) return 0;
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

platform::WindowHandle MainWindow::Handle() { return FromHwnd(window_); }

void MainWindow::BringToFrontTopmost() {
  // Topmost for the whole run. The window is hidden now; activating it would
  // only take the focus from whatever the user started the program from.
  ::SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainWindow::PrepareWindow() {
  // No input method on the main screen: its keys are row shortcuts.
  ::ImmAssociateContext(window_, nullptr);
}

void MainWindow::SetNonTopmost() {
  ::SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainWindow::HideWindow() { ::ShowWindow(window_, SW_HIDE); }

void MainWindow::StartAutoSaveTimer(std::uint32_t intervalMs) {
  ::KillTimer(window_, kAutoSaveTimer);
  if (intervalMs > 0) ::SetTimer(window_, kAutoSaveTimer, intervalMs, nullptr);
}

void MainWindow::StopAutoSaveTimer() { ::KillTimer(window_, kAutoSaveTimer); }

void MainWindow::RequestClose() { ::PostMessageW(window_, WM_CLOSE, 0, 0); }

void MainWindow::Terminate() { ::PostQuitMessage(0); }

int RunMessageLoop() {
  MSG message{};
  for (;;) {
    const BOOL result = ::GetMessageW(&message, nullptr, 0, 0);
    if (result == 0) return static_cast<int>(message.wParam);
    if (result == -1) return 1;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace zelvar::ui::win32
