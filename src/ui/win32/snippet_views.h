#pragma once
// The snippet dialogs on screen: their templates (snippet_dialogs.rc) run as
// modal dialogs whose controls forward to the models of
// snippets/snippet_dialogs, and the item editor (item_edit_view) for one
// snippet.

#include "platform/platform.h"
#include "platform/win32/hook_thread.h"
#include "platform/win32/windows_api.h"
#include "snippets/snippet_dialogs.h"
#include "ui/open_dialogs.h"
#include "ui/win32/modal_dialog.h"

namespace zelvar::ui::win32 {

class Win32SnippetDialogs final : public SnippetDialogsBase {
 public:
  // `programWindow` owns a dialog opened over no other window of the
  // program; `hooks` runs the editor's hotkey control.
  Win32SnippetDialogs(platform::Platform& platform, const ServiceRegistry& registry, OpenDialogs& openDialogs,
                      HWND programWindow, platform::win32::HookThread& hooks)
      : SnippetDialogsBase(platform, registry), place_(openDialogs, programWindow), hooks_(hooks) {}

  void ShowGroupList(TFrm_SnippetGroupList& dialog, platform::WindowHandle owner) override;
  void ShowGroupEdit(TFrm_SnippetGroupEdit& dialog, platform::WindowHandle owner) override;
  void ShowSnippetList(TFrm_SnippetList& dialog, platform::WindowHandle owner) override;
  void ShowMove(TFrm_SnippetMove& dialog, platform::WindowHandle owner) override;
  void ShowEdit(TFrm_Edit& dialog, platform::WindowHandle owner) override;

 private:
  DialogPlace place_;
  platform::win32::HookThread& hooks_;
};

}  // namespace zelvar::ui::win32
