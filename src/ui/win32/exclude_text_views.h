#pragma once
// The exclusion patterns' dialogs on screen: their templates
// (exclude_text_dialogs.rc) run as modal dialogs whose controls forward to
// TFrm_ExcludeTextList and TFrm_ExcludeTextEdit.

#include "capture/exclusion/exclude_text_dialogs.h"
#include "platform/win32/windows_api.h"
#include "ui/open_dialogs.h"
#include "ui/win32/modal_dialog.h"

namespace zelvar::ui::win32 {

class Win32ExcludeTextDialogs final : public IExcludeTextDialogs {
 public:
  // `programWindow` owns a dialog opened over no other window of the program.
  Win32ExcludeTextDialogs(OpenDialogs& openDialogs, HWND programWindow) : place_(openDialogs, programWindow) {}

  void ShowList(TFrm_ExcludeTextList& dialog, platform::WindowHandle owner) override;
  void ShowEdit(TFrm_ExcludeTextEdit& dialog, platform::WindowHandle owner) override;

 private:
  DialogPlace place_;
};

}  // namespace zelvar::ui::win32
