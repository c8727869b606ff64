#include "platform/win32/instance_channel.h"

#include "win32_test_support.h"

namespace zelvar::platform::win32 {
namespace {

using testing::Show;
using testing::WaitUntil;

TEST(Win32InstanceChannel, CreatingTheMutexTellsWhetherItExistedAlready) {
  Win32InstanceChannel channel;
  const std::u16string name = u"ZelvarTestMutex-" + ToU16(::GetCurrentProcessId());
  EXPECT_FALSE(channel.MutexExists(name));
  {
    const auto first = channel.OpenOrCreateMutex(name);
    EXPECT_FALSE(first->ExistedAlready());
    const auto second = channel.OpenOrCreateMutex(name);
    EXPECT_TRUE(second->ExistedAlready());
    EXPECT_TRUE(channel.MutexExists(name));
  }
  // The last handle took the mutex with it.
  EXPECT_FALSE(channel.MutexExists(name));
  EXPECT_FALSE(channel.OpenOrCreateMutex(name)->ExistedAlready());
}

TEST(Win32InstanceChannel, WatchesAProcessOfTheProgramUntilItEnds) {
  Win32InstanceChannel channel;
  Win32Shell shell;
  const std::u16string self = shell.ProgramFilePath();
  const std::uint32_t ownId = channel.OwnProcessId();
  EXPECT_EQ(ownId, ::GetCurrentProcessId());

  // This process runs this program, under any case of its path, and no other.
  const auto watch = channel.WatchProcess(ownId, AsciiUpper(self));
  ASSERT_NE(watch, nullptr) << Show(self);
  EXPECT_FALSE(watch->HasEnded());
  EXPECT_EQ(channel.WatchProcess(ownId, u"C:\\Windows\\notepad.exe"), nullptr);

  // A second program beside this one, held before it runs, then ended.
  const std::u16string other = self.substr(0, self.find_last_of(u'\\') + 1) + u"zelvar_clipboard_writer.exe";
  std::wstring commandLine = L"\"" + ToWide(other) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(::CreateProcessW(ToWide(other).c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                               nullptr, nullptr, &startup, &process))
      << ::GetLastError();
  UniqueHandle processHandle(process.hProcess);
  const UniqueHandle threadHandle(process.hThread);
  const auto child = channel.WatchProcess(process.dwProcessId, other);
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(child->HasEnded());
  EXPECT_EQ(channel.WatchProcess(process.dwProcessId, self), nullptr);
  ASSERT_TRUE(::TerminateProcess(process.hProcess, 3));
  EXPECT_TRUE(WaitUntil([&] { return child->HasEnded(); }));

  // Once it is gone, its id names nothing that still runs.
  processHandle.reset();
  const auto afterwards = channel.WatchProcess(process.dwProcessId, other);
  EXPECT_TRUE(afterwards == nullptr || afterwards->HasEnded());
}

}  // namespace
}  // namespace zelvar::platform::win32
