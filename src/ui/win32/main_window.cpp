#include "ui/win32/main_window.h"

#include <imm.h>

#include <optional>
#include <span>
#include <utility>

#include "hotkeys/hook_library.h"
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

}  // namespace

LRESULT ApplicationWindow::OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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

WindowClassRegistration::WindowClassRegistration(HINSTANCE instance, const wchar_t* name, UINT style)
    : instance_(instance), name_(name) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = style;
  windowClass.lpfnWndProc = &platform::win32::OwnedWindow::Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = name;
  if (::RegisterClassExW(&windowClass) == 0) ThrowLastError();
}

WindowClassRegistration::~WindowClassRegistration() { ::UnregisterClassW(name_, instance_); }

ApplicationWindow::ApplicationWindow(HINSTANCE instance) : class_(instance, kApplicationWindowClass, 0) {
  // Hidden, and created on top of the z-order like every new window.
  window_.Create({.className = kApplicationWindowClass, .title = L"Zelvar", .style = WS_POPUP, .instance = instance},
                 this);
}

MainWindow::MainWindow(HINSTANCE instance, HWND owner, bool dropShadow)
    : class_(instance, kMainWindowClass, dropShadow ? CS_DROPSHADOW : 0) {
  // Never activated by being shown (the user keeps typing where they were),
  // and a tool window owned by the hidden application window: no task-bar button.
  window_.Create({.className = kMainWindowClass,
                  .title = L"Zelvar",
                  .style = WS_POPUP,
                  .exStyle = WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                  .parent = owner,
                  .instance = instance},
                 this);
}

// The window goes with its owner member, its messages no longer reaching a controller.
MainWindow::~MainWindow() { controller_ = nullptr; }

void MainWindow::Destroy() {
  window_.Destroy();
  controller_ = nullptr;
}

// Whatever a handler lets through (memory running out, say) ends at the
// window procedure's edge as an error box.
LRESULT MainWindow::OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
    case kHookKeyMessage:
      controller->OnHookKey(static_cast<std::uint32_t>(wParam), static_cast<std::uint32_t>(lParam));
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
      window_.Destroy();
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

platform::WindowHandle MainWindow::Handle() { return FromHwnd(window_.get()); }

void MainWindow::BringToFrontTopmost() {
  // Topmost for the whole run. The window is hidden now; activating it would
  // only take the focus from whatever the user started the program from.
  ::SetWindowPos(window_.get(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainWindow::PrepareWindow() {
  // No input method on the main screen: its keys are row shortcuts.
  ::ImmAssociateContext(window_.get(), nullptr);
}

void MainWindow::SetNonTopmost() {
  ::SetWindowPos(window_.get(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainWindow::HideWindow() { ::ShowWindow(window_.get(), SW_HIDE); }

void MainWindow::StartAutoSaveTimer(std::uint32_t intervalMs) {
  ::KillTimer(window_.get(), kAutoSaveTimer);
  if (intervalMs > 0) ::SetTimer(window_.get(), kAutoSaveTimer, intervalMs, nullptr);
}

void MainWindow::StopAutoSaveTimer() { ::KillTimer(window_.get(), kAutoSaveTimer); }

void MainWindow::RequestClose() { ::PostMessageW(window_.get(), WM_CLOSE, 0, 0); }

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
