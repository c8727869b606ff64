#pragma once
// The program's two hidden windows on Windows.
//
// The application window exists from the start of the process: it owns the
// main window, so the main window never gets a task-bar button, and a second
// start uses its own to find the window the user was working in (the one just
// below it in the z-order).
//
// The main window "TFrm_Zelvar" is what a second start looks for to hand over
// a command, and what the clipboard listener posts to. It forwards its
// messages to the program's life cycle and does what it asks.

#include "platform/win32/handles.h"
#include "platform/win32/windows_api.h"
#include "ui/main_window_events.h"
#include "ui/win32/main_screen_view.h"

namespace zelvar::ui::win32 {

inline constexpr wchar_t kApplicationWindowClass[] = L"ZelvarApplication";
inline constexpr wchar_t kMainWindowClass[] = L"TFrm_Zelvar";

// A registered window class of ours (its windows are OwnedWindows),
// unregistered with the object.
class WindowClassRegistration {
 public:
  WindowClassRegistration(HINSTANCE instance, const wchar_t* name, UINT style);
  ~WindowClassRegistration();
  WindowClassRegistration(const WindowClassRegistration&) = delete;
  WindowClassRegistration& operator=(const WindowClassRegistration&) = delete;

 private:
  HINSTANCE instance_;
  const wchar_t* name_;
};

// Throws PlatformError when the window cannot be created.
class ApplicationWindow final : private platform::win32::IWindowMessages {
 public:
  explicit ApplicationWindow(HINSTANCE instance);
  HWND Handle() const { return window_.get(); }

 private:
  LRESULT OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  WindowClassRegistration class_;
  platform::win32::OwnedWindow window_;
};

class MainWindow final : public IMainWindowView, private platform::win32::IWindowMessages {
 public:
  // dropShadow: the main screen casts a shadow (fixed for the run, a class style).
  // Throws PlatformError when the window cannot be created.
  MainWindow(HINSTANCE instance, HWND owner, bool dropShadow);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Messages reach the life cycle from now on.
  void Attach(IMainWindowEvents& events) { controller_ = &events; }
  // The main screen sees the window's messages first while it exists (null: no longer).
  void SetScreenHandler(IWindowMessageHandler* handler) { screen_ = handler; }
  HWND Window() const { return window_.get(); }
  // Destroys the window (the controller sees its destruction) and detaches the controller.
  void Destroy();

  platform::WindowHandle Handle() override;
  void BringToFrontTopmost() override;
  void PrepareWindow() override;
  void SetNonTopmost() override;
  void HideWindow() override;
  void StartAutoSaveTimer(std::uint32_t intervalMs) override;
  void StopAutoSaveTimer() override;
  void RequestClose() override;
  void Terminate() override;

 private:
  LRESULT OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  WindowClassRegistration class_;
  IMainWindowEvents* controller_ = nullptr;
  IWindowMessageHandler* screen_ = nullptr;
  // Last: the window goes before the class and what its messages use.
  platform::win32::OwnedWindow window_;
};

// Runs the thread's message loop until WM_QUIT and returns its exit code.
int RunMessageLoop();

}  // namespace zelvar::ui::win32
