#pragma once
// One copy per session and the commands between copies, with the Win32 API:
// a named mutex, top-level windows found by class, SendMessageTimeoutW (also
// for WM_COPYDATA), CreateProcessW, and process handles for the wait of a
// restarted copy.

#include "platform/platform.h"

namespace zelvar::platform::win32 {

class Win32InstanceChannel final : public IInstanceChannel {
 public:
  bool MutexExists(std::u16string_view name) override;
  std::unique_ptr<IInstanceMutex> OpenOrCreateMutex(std::u16string_view name) override;
  // Enumerates the desktop's top-level windows: unlike FindWindowW under
  // Wine, this never returns a message-only window of the class.
  WindowHandle FindTopLevelWindow(std::u16string_view className) override;
  WindowHandle OwnerWindow(WindowHandle window) override;
  WindowHandle VisibleWindowBelow(WindowHandle window) override;
  void BringToForeground(WindowHandle window) override;
  // SMTO_ABORTIFHUNG: a copy that has stopped handling messages fails at once.
  bool SendWithTimeout(WindowHandle window, std::uint32_t message, std::uint32_t timeoutMs) override;
  bool SendCopyDataWithTimeout(WindowHandle window, WindowHandle wParam, std::uintptr_t dwData,
                               const std::vector<std::uint8_t>& data, std::uint32_t timeoutMs) override;
  // The program file by its full path, which also opens the command line in
  // quotes: a folder with spaces in its name can never be read as another
  // program followed by arguments.
  void StartProgram(std::u16string_view programPath, std::u16string_view arguments) override;
  std::uint32_t OwnProcessId() override;
  // Keeps a handle on the process while it is watched, and checks its program
  // file by QueryFullProcessImageNameW.
  std::unique_ptr<IWatchedProcess> WatchProcess(std::uint32_t processId, std::u16string_view programPath) override;
};

}  // namespace zelvar::platform::win32
