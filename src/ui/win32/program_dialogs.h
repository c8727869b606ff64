#pragma once
// The program's dialogs on screen, offered to the parts that open them: the
// one OpenDialogs of the program (which dialogs are up) and, for each part
// with dialogs, what shows them. Made before the parts start and kept until
// after the program has ended, since a dialog may still be open while the
// program ends.
//
// A part with dialogs of its own adds its Win32 shower here.

#include "common/registration.h"
#include "common/run_state.h"
#include "common/service_registry.h"
#include "platform/platform.h"
#include "platform/win32/hook_thread.h"
#include "platform/win32/windows_api.h"
#include "ui/open_dialogs.h"
#include "ui/win32/exclude_text_views.h"
#include "ui/win32/snippet_views.h"
#include "ui/win32/window_watch_views.h"

namespace zelvar::ui::win32 {

class ProgramDialogs {
 public:
  // `programWindow` (the program's hidden application window) owns the
  // dialogs opened over no other window of the program; `hooks` runs the
  // Win-key hook of the dialogs' hotkey controls.
  ProgramDialogs(ServiceRegistry& registry, RunState& runState, HWND programWindow, platform::Platform& platform,
                 platform::win32::HookThread& hooks);
  ProgramDialogs(const ProgramDialogs&) = delete;
  ProgramDialogs& operator=(const ProgramDialogs&) = delete;

 private:
  OpenDialogs open_;
  Win32ExcludeTextDialogs excludeText_;
  Win32WindowWatchDialogs windowWatch_;
  Win32SnippetDialogs snippets_;
  Registrations keep_;
};

}  // namespace zelvar::ui::win32
