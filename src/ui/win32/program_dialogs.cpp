#include "ui/win32/program_dialogs.h"

#include "platform/win32/win32_platform.h"

namespace zelvar::ui::win32 {

ProgramDialogs::ProgramDialogs(ServiceRegistry& registry, RunState& runState, HWND programWindow,
                               platform::Platform& platform, platform::win32::HookThread& hooks)
    : open_(runState, [](platform::WindowHandle window) { ::SetForegroundWindow(platform::win32::ToHwnd(window)); }),
      excludeText_(open_, programWindow),
      windowWatch_(open_, programWindow),
      snippets_(platform, registry, open_, programWindow, hooks) {
  keep_ += registry.Provide(open_);
  keep_ += registry.Provide<IOpenDialogs>(open_);
  keep_ += registry.Provide<IMainScreenDialogs>(open_);
  keep_ += registry.Provide<IExcludeTextDialogs>(excludeText_);
  keep_ += registry.Provide<IWindowWatchDialogs>(windowWatch_);
  keep_ += registry.Provide<ISnippetDialogs>(snippets_);
}

}  // namespace zelvar::ui::win32
