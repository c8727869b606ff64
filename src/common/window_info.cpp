#include "common/window_info.h"

#include "common/file_utils.h"

namespace zelvar {

std::u16string WindowClassName(platform::Platform& platform, platform::WindowHandle window) {
  return platform.Windows().ClassName(window).substr(0, 255);
}

std::u16string WindowTitle(platform::Platform& platform, platform::WindowHandle window) {
  return platform.Windows().Title(window).substr(0, 255);
}

std::u16string WindowExePath(platform::Platform& platform, platform::WindowHandle window) {
  return platform.Windows().ExePath(window).substr(0, 260);
}

bool IsForegroundRemoteDesktop(platform::Platform& platform) {
  return WindowClassName(platform, platform.Windows().ForegroundWindow()) == u"TscShellContainerClass";
}

std::u16string StartupShortcutPath(platform::Platform& platform) {
  auto name = ExtractFileName(platform.Shell().ProgramFilePath());
  if (auto dot = name.find_last_of(u'.'); dot != std::u16string::npos) name.resize(dot);
  return platform.Shell().StartupFolder() + u"\\" + name + u".lnk";
}

bool StartupShortcutExists(platform::Platform& platform) {
  return platform.Files().FileExists(StartupShortcutPath(platform));
}

bool StartupShortcutCreate(platform::Platform& platform) {
  const auto program = platform.Shell().ProgramFilePath();
  return platform.Shell().CreateShortcut(StartupShortcutPath(platform), program, ExtractFileDir(program));
}

bool StartupShortcutDelete(platform::Platform& platform) {
  return DeleteFileEx(platform, StartupShortcutPath(platform));
}

}  // namespace zelvar
