#pragma once
// Window information and the start-up shortcut.

#include <string>

#include "platform/platform.h"

namespace zelvar {

std::u16string WindowClassName(platform::Platform& platform, platform::WindowHandle window);
std::u16string WindowTitle(platform::Platform& platform, platform::WindowHandle window);
std::u16string WindowExePath(platform::Platform& platform, platform::WindowHandle window);
// The remote desktop client is in front: hotkeys and double presses belong to the remote session.
bool IsForegroundRemoteDesktop(platform::Platform& platform);

// The user's Startup folder + "\" + the program file's name without extension + ".lnk".
std::u16string StartupShortcutPath(platform::Platform& platform);
bool StartupShortcutExists(platform::Platform& platform);
bool StartupShortcutCreate(platform::Platform& platform);
bool StartupShortcutDelete(platform::Platform& platform);

}  // namespace zelvar
