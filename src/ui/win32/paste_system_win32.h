#pragma once
// The system operations of the paste into the target window on Windows.

#include "ui/auto_paste.h"

namespace zelvar::ui::win32 {

class Win32PasteSystem final : public IPasteSystem {
 public:
  platform::WindowHandle ForegroundWindow() override;
  bool SetForegroundWindow(platform::WindowHandle window) override;
  platform::WindowHandle NextLowerWindow(platform::WindowHandle window) override;
  bool IsWindowVisible(platform::WindowHandle window) override;
  std::optional<CaretInfo> ForegroundCaret() override;
  ScreenPoint ClientToScreen(platform::WindowHandle window, ScreenPoint point) override;
  void Sleep(std::uint32_t ms) override;
};

}  // namespace zelvar::ui::win32
