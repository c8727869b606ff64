#include "common/window_info.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"

namespace zelvar {
namespace {

using platform::sim::SimPlatform;

TEST(WindowInfo, RemoteDesktopInFrontAndLongNamesCut) {
  SimPlatform p;
  auto rdp = p.windows.Add({u"TscShellContainerClass", u"remote", u"C:\\Windows\\mstsc.exe"});
  auto note = p.windows.Add({std::u16string(300, u'c'), std::u16string(300, u't'), u"C:\\n.exe"});
  p.windows.SetForeground(rdp);
  EXPECT_TRUE(IsForegroundRemoteDesktop(p));
  p.windows.SetForeground(note);
  EXPECT_FALSE(IsForegroundRemoteDesktop(p));
  EXPECT_EQ(WindowClassName(p, note).size(), 255u);
  EXPECT_EQ(WindowTitle(p, note).size(), 255u);
  EXPECT_EQ(WindowExePath(p, 0x9999), u"");
}

TEST(StartupShortcut, CreateExistsDelete) {
  SimPlatform p;
  p.shell.programFilePath = u"C:\\Tools\\Zelvar\\Zelvar.exe";
  EXPECT_EQ(StartupShortcutPath(p), p.shell.startupFolder + u"\\Zelvar.lnk");
  EXPECT_FALSE(StartupShortcutExists(p));
  ASSERT_TRUE(StartupShortcutCreate(p));
  EXPECT_TRUE(StartupShortcutExists(p));
  EXPECT_TRUE(StartupShortcutDelete(p));
  EXPECT_FALSE(StartupShortcutExists(p));
}

}  // namespace
}  // namespace zelvar
