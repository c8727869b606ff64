#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

#include "win32_test_support.h"

namespace zelvar::platform::win32 {
namespace {

using testing::Show;
using testing::TempFolder;
using testing::TestWindow;

TEST(Win32Windows, ReadsClassTitleAndProgramOfAWindow) {
  Win32Windows windows;
  Win32Shell shell;
  TestWindow window(u"クリップ履歴 - テスト");
  EXPECT_EQ(windows.ClassName(window.handle()), u"ZelvarTestWindow");
  EXPECT_EQ(windows.Title(window.handle()), u"クリップ履歴 - テスト") << Show(windows.Title(window.handle()));
  const std::u16string exe = windows.ExePath(window.handle());
  EXPECT_TRUE(EqualsIgnoreAsciiCase(exe, shell.ProgramFilePath())) << Show(exe);

  // Titles are cut at 255 characters.
  const std::u16string longTitle(300, u'長');
  TestWindow longWindow(longTitle);
  EXPECT_EQ(windows.Title(longWindow.handle()), longTitle.substr(0, 255));

  // Nothing to read from no window or a destroyed one.
  EXPECT_EQ(windows.ClassName(0), u"");
  EXPECT_EQ(windows.Title(0), u"");
  EXPECT_EQ(windows.ExePath(0), u"");
  HWND gone = nullptr;
  {
    TestWindow shortLived(u"gone");
    gone = shortLived.hwnd();
  }
  EXPECT_EQ(windows.ClassName(FromHwnd(gone)), u"");
  EXPECT_EQ(windows.ExePath(FromHwnd(gone)), u"");
}

// A window whose thread has stopped handling messages, as a hung program's
// does: until Release, a message sent to it waits.
class HungWindow {
 public:
  explicit HungWindow(std::u16string_view title) {
    thread_ = std::thread([this, text = std::u16string(title)] {
      TestWindow window(text);
      handle_ = window.handle();
      created_ = true;
      ::WaitForSingleObject(release_.get(), INFINITE);
      // Answers whatever was sent meanwhile, then goes.
      testing::PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    });
    testing::WaitUntil([this] { return created_.load(); });
  }
  ~HungWindow() {
    Release();
    thread_.join();
  }
  HungWindow(const HungWindow&) = delete;
  HungWindow& operator=(const HungWindow&) = delete;

  WindowHandle handle() const { return handle_; }
  void Release() { ::SetEvent(release_.get()); }

 private:
  UniqueHandle release_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::atomic<WindowHandle> handle_{0};
  std::atomic<bool> created_{false};
  std::thread thread_;
};

// Capture reads the title of the window in front at every copy: a hung window
// there must not hang the program.
TEST(Win32Windows, AHungWindowsTitleIsReadWithoutWaitingForIt) {
  Win32Windows windows;
  HungWindow hung(u"応答なし");
  auto title = std::async(std::launch::async, [&] { return windows.Title(hung.handle()); });
  auto listed = std::async(std::launch::async, [&] { return windows.TopLevelWindows(); });
  const bool titleRead = title.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  const bool windowsListed = listed.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  hung.Release();  // lets a call that waits for the window end
  EXPECT_TRUE(titleRead) << "the title was asked of the hung window";
  EXPECT_TRUE(windowsListed) << "listing the windows asked the hung window";
  EXPECT_EQ(title.get(), u"応答なし");
  const auto all = listed.get();
  const auto entry = std::find_if(all.begin(), all.end(), [&](const auto& w) { return w.handle == hung.handle(); });
  ASSERT_NE(entry, all.end());
  EXPECT_EQ(entry->title, u"応答なし");
}

TEST(Win32Windows, ListsEveryTopLevelWindowVisibleOrNotWithClassTitleAndProgram) {
  Win32Windows windows;
  Win32Shell shell;
  Win32Clipboard clipboard;
  const HWND owner = clipboard.OwnerWindow();
  TestWindow hidden(u"隠れたウィンドウ");
  TestWindow shown(u"表示中のウィンドウ", true);
  HWND gone = nullptr;
  {
    TestWindow shortLived(u"閉じたウィンドウ");
    gone = shortLived.hwnd();
  }
  const auto all = windows.TopLevelWindows();
  EXPECT_GE(all.size(), 2u);
  for (const TestWindow* window : {&hidden, &shown}) {
    const auto entry =
        std::find_if(all.begin(), all.end(), [&](const auto& w) { return w.handle == window->handle(); });
    ASSERT_NE(entry, all.end());
    EXPECT_EQ(entry->className, u"ZelvarTestWindow");
    EXPECT_EQ(entry->title, windows.Title(window->handle()));
    EXPECT_TRUE(EqualsIgnoreAsciiCase(entry->exePath, shell.ProgramFilePath())) << Show(entry->exePath);
  }
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const auto& w) { return w.handle == FromHwnd(gone); }), 0);
  // The clipboard's message-only window is no window of the desktop.
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const auto& w) { return w.handle == FromHwnd(owner); }), 0);
}

TEST(Win32Windows, ForegroundWindowFollowsActivation) {
  Win32Windows windows;
  TestWindow window(u"前面", true);
  ::SetForegroundWindow(window.hwnd());
  EXPECT_TRUE(
      testing::PumpUntil([&] { return windows.ForegroundWindow() == window.handle(); }, std::chrono::seconds(10)));
}

TEST(Win32Shell, ProgramFilePathIsThisTestProgram) {
  Win32Shell shell;
  Win32FileSystem files;
  const std::u16string path = shell.ProgramFilePath();
  EXPECT_TRUE(files.FileExists(path)) << Show(path);
  EXPECT_TRUE(EndsWith(AsciiLower(path), u"\\zelvar_windows_tests.exe")) << Show(path);
}

TEST(Win32Shell, CreatesAShortcutInTheStartupFolder) {
  Win32Shell shell;
  Win32FileSystem files;
  const std::u16string startup = shell.StartupFolder();
  ASSERT_FALSE(startup.empty());
  files.CreateDirectories(startup);  // a fresh profile may not have it yet
  EXPECT_TRUE(EndsWith(AsciiLower(startup), u"\\startup")) << Show(startup);

  TempFolder temp;
  const std::u16string target = temp / u"プログラム.exe";
  files.WriteFile(target, {'M', 'Z'});
  const std::u16string link = startup + u"\\zelvar_windows_tests.lnk";
  ASSERT_TRUE(shell.CreateShortcut(link, target, temp.path()));
  ASSERT_TRUE(files.FileExists(link));

  // Read the link back through the shell, as the session start will.
  {
    const ComApartment com;
    ComPtr<IShellLinkW> shellLink;
    ASSERT_TRUE(SUCCEEDED(
        ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, shellLink.receive())));
    ComPtr<IPersistFile> file;
    ASSERT_TRUE(SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, file.receive())));
    ASSERT_TRUE(SUCCEEDED(file->Load(ToWide(link).c_str(), STGM_READ)));
    wchar_t path[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0)));
    EXPECT_TRUE(EqualsIgnoreAsciiCase(FromWide(path), target)) << Show(FromWide(path));
    wchar_t folder[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(shellLink->GetWorkingDirectory(folder, MAX_PATH)));
    EXPECT_TRUE(EqualsIgnoreAsciiCase(FromWide(folder), temp.path())) << Show(FromWide(folder));
  }
  files.DeleteFile(link);

  // A link into a folder that does not exist cannot be saved.
  EXPECT_FALSE(shell.CreateShortcut(temp / u"missing\\x.lnk", target, temp.path()));
}

TEST(Win32Shell, CreateShortcutWorksInAThreadThatAlreadyUsesCom) {
  // A thread that runs COM in the other apartment model keeps it; the shortcut
  // is made anyway and COM stays initialised for the caller.
  bool created = false;
  bool stillInitialised = false;
  TempFolder temp;
  std::thread worker([&] {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    Win32Shell shell;
    created = shell.CreateShortcut(temp / u"a.lnk", temp / u"a.exe", temp.path());
    // A second initialisation in the same model answers S_FALSE while COM is
    // still initialised, and S_OK had it been uninitialised behind our back.
    const HRESULT again = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    stillInitialised = again == S_FALSE;
    if (SUCCEEDED(again)) ::CoUninitialize();
    ::CoUninitialize();
  });
  worker.join();
  EXPECT_TRUE(created);
  EXPECT_TRUE(stillInitialised);
  Win32FileSystem files;
  EXPECT_TRUE(files.FileExists(temp / u"a.lnk"));
}

}  // namespace
}  // namespace zelvar::platform::win32
