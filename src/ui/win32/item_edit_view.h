#pragma once
// The item editor on screen: its template (item_edit.rc) runs as a modal
// dialog whose controls forward to TFrm_Edit. The hotkey field of the
// template becomes the program's hotkey entry control (Win key included),
// and the menu bar is built from the model's macro entries.

#include "platform/win32/hook_thread.h"
#include "platform/win32/windows_api.h"
#include "ui/item_edit.h"
#include "ui/open_dialogs.h"

namespace zelvar::ui::win32 {

// Shows the editor modally over `owner` and returns when it has closed.
// `hooks` runs the hotkey control's Win-key hook.
void ShowItemEdit(TFrm_Edit& dialog, HWND owner, OpenDialogs& openDialogs, platform::win32::HookThread& hooks);

}  // namespace zelvar::ui::win32
