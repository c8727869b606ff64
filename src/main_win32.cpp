// Zelvar.exe: the process entry and the hidden main window.
//
// The main window is what a second start of the program looks for (by its
// class name) to forward a command to this copy, so it exists for the whole run.
// It stays hidden until the main screen is shown, and WS_EX_TOOLWINDOW keeps it
// off the task bar even then: the program lives in the notification area.

#include <windows.h>

#include <string>

namespace {

constexpr wchar_t kMainWindowClass[] = L"TFrm_Zelvar";

// Makes the folder of the program file the current directory, so every data
// file beside the exe is found by its relative name whichever folder the user
// started the program from.
bool EnterProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
    if (length == 0) {
      return false;
    }
    if (length < size) {
      path.resize(length);
      break;
    }
    // Truncated: a long path ("\\?\" form) does not fit; try again with room to spare.
    if (size >= 32768) {
      return false;
    }
    path.resize(static_cast<std::size_t>(size) * 2);
  }
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) {
    return false;
  }
  // Keep the separator: "C:\" is a folder, "C:" is the current folder of drive C.
  path.resize(separator + 1);
  return SetCurrentDirectoryW(path.c_str()) != FALSE;
}

// The registration of a window class, undone when the last window of it is gone.
class WindowClass {
 public:
  WindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure) : instance_(instance), name_(name) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = name;
    registered_ = RegisterClassExW(&wc) != 0;
  }
  ~WindowClass() {
    if (registered_) {
      UnregisterClassW(name_, instance_);
    }
  }
  WindowClass(const WindowClass&) = delete;
  WindowClass& operator=(const WindowClass&) = delete;

  bool registered() const { return registered_; }

 private:
  HINSTANCE instance_;
  const wchar_t* name_;
  bool registered_ = false;
};

// The main window. Its window procedure reaches the object through
// GWLP_USERDATA, set while the window is being created.
class MainWindow {
 public:
  explicit MainWindow(HINSTANCE instance) {
    // Created hidden (no WS_VISIBLE) and never shown here.
    CreateWindowExW(WS_EX_TOOLWINDOW, kMainWindowClass, L"Zelvar", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
                    this);
  }
  ~MainWindow() {
    if (hwnd_ != nullptr) {
      DestroyWindow(hwnd_);
    }
  }
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  bool created() const { return hwnd_ != nullptr; }

  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
      self->hwnd_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) {
      return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    return self->Handle(message, wparam, lparam);
  }

 private:
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    const HWND hwnd = hwnd_;
    switch (message) {
      case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
      case WM_DESTROY:
        // Closing the main window ends the program.
        PostQuitMessage(0);
        return 0;
      case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        break;
      default:
        break;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  HWND hwnd_ = nullptr;
};

int RunMessageLoop() {
  MSG msg{};
  for (;;) {
    const BOOL result = GetMessageW(&msg, nullptr, 0, 0);
    if (result == 0) {
      return static_cast<int>(msg.wParam);
    }
    if (result == -1) {
      return 1;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/, int /*show*/) {
  if (!EnterProgramFolder()) {
    return 1;
  }
  const WindowClass window_class(instance, kMainWindowClass, &MainWindow::Procedure);
  if (!window_class.registered()) {
    return 1;
  }
  MainWindow main_window(instance);
  if (!main_window.created()) {
    return 1;
  }
  return RunMessageLoop();
}
