#pragma once
// The watched windows' dialogs on screen: their templates
// (window_watch_dialogs.rc) run as modal dialogs whose controls forward to
// TFrm_WindowWatchList, TFrm_WindowWatchEdit and TFrm_WindowWatchWindowList.

#include "capture/window_watch/window_watch_dialogs.h"
#include "platform/win32/windows_api.h"
#include "ui/open_dialogs.h"
#include "ui/win32/modal_dialog.h"

namespace zelvar::ui::win32 {

class Win32WindowWatchDialogs final : public IWindowWatchDialogs {
 public:
  // `programWindow` owns a dialog opened over no other window of the program.
  Win32WindowWatchDialogs(OpenDialogs& openDialogs, HWND programWindow) : place_(openDialogs, programWindow) {}

  void ShowList(TFrm_WindowWatchList& dialog, platform::WindowHandle owner) override;
  void ShowEdit(TFrm_WindowWatchEdit& dialog, platform::WindowHandle owner) override;
  void ShowWindowList(TFrm_WindowWatchWindowList& dialog, platform::WindowHandle owner) override;

 private:
  DialogPlace place_;
};

}  // namespace zelvar::ui::win32
