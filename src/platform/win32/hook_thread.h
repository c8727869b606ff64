#pragma once
// The thread the program's low-level keyboard hooks run on.
//
// The system calls a low-level hook inside the message processing of the
// thread that installed it, for every key pressed anywhere on the desktop,
// and every keystroke waits for the answer. The user-interface thread is
// often busy for a while (a save that retries, the paste wait), and a hook
// that answers late makes the whole desktop's typing lag; on Windows one that
// times out is removed without notice, and the double press would stop
// working. So the hooks live on a thread of their own that does nothing but
// run them; they only note what they see and post it to the user-interface
// thread's windows.
//
// The thread runs from construction to destruction. A hook is installed and
// removed, and the state its procedure reads is changed, through Run, so that
// only this thread ever touches them.

#include <exception>
#include <functional>
#include <thread>

#include "platform/win32/handles.h"
#include "platform/win32/windows_api.h"

namespace zelvar::platform::win32 {

class HookThread final : private IWindowMessages {
 public:
  // Starts the thread and waits until it can run calls. Throws PlatformError
  // when it cannot be started.
  HookThread();
  // Ends the thread's message loop and waits for the thread. Hooks still
  // installed on it are removed by the system with it.
  ~HookThread() override;
  HookThread(const HookThread&) = delete;
  HookThread& operator=(const HookThread&) = delete;

  // Runs `call` on the hook thread and returns when it is done; what it
  // throws is thrown here. A hook it installs (SetWindowsHookExW, or an
  // export of the keyboard-hook library) runs on the hook thread from then on.
  // Called on the hook thread itself, it runs `call` at once.
  void Run(const std::function<void()>& call);

  bool IsCurrentThread() const { return ::GetCurrentThreadId() == threadId_; }

 private:
  struct Call {
    const std::function<void()>* body;
    std::exception_ptr error;
  };
  LRESULT OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Loop(HANDLE started, std::exception_ptr* startError);

  DWORD threadId_ = 0;
  // Where other threads send their calls. The window is owned on the hook
  // thread itself (Loop), which alone can destroy it.
  HWND window_ = nullptr;
  std::thread thread_;
};

}  // namespace zelvar::platform::win32
