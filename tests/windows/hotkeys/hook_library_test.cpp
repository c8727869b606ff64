// The keyboard-hook library as built by this project, loaded through the real
// Windows loader and fed with keys synthesised by SendInput.

#include "hotkeys/hook_library.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "hotkeys/key_sender.h"
#include "platform/win32/hook_thread.h"
#include "platform/win32/library_loader.h"
#include "platform/win32_test_support.h"

namespace zelvar::platform::win32 {
namespace {

using testing::KeySentinelThread;
using testing::PumpUntil;
using testing::Show;
using testing::TempFolder;
using testing::WaitUntil;

// The folder of this test program, beside which the build puts ZlvHook.dll.
std::u16string TestProgramFolder() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
  std::u16string folder = FromWideBuffer(path, length);
  return folder.substr(0, folder.find_last_of(u'\\'));
}

void CopyInto(const std::u16string& source, const TempFolder& folder) {
  EXPECT_TRUE(::CopyFileW(ToWide(source).c_str(), ToWide(folder / u"ZlvHook.dll").c_str(), FALSE)) << Show(source);
}

std::u16string LoadFailure(const std::u16string& folder) {
  Win32LibraryLoader loader;
  try {
    HookLibrary hook(loader, folder);
  } catch (const ZelvarError& e) {
    return e.message();
  }
  return u"(loaded)";
}

TEST(HookLibraryWin32, LoadingChecksOnRealFiles) {
  const std::u16string built = TestProgramFolder() + u"\\ZlvHook.dll";
  wchar_t system[MAX_PATH + 1] = {};
  const UINT systemLength = ::GetSystemDirectoryW(system, MAX_PATH + 1);
  const std::u16string foreignDll = FromWideBuffer(system, systemLength) + u"\\version.dll";

  {
    TempFolder empty;
    EXPECT_EQ(LoadFailure(empty.path()), u"ZlvHook.dllが存在しません");
  }
  {
    TempFolder broken;
    std::ofstream(std::filesystem::path(ToWide(broken / u"ZlvHook.dll")), std::ios::binary) << "MZ not a library";
    EXPECT_EQ(LoadFailure(broken.path()), u"ZlvHook.dllのバージョンを確認してください");
  }
  {
    TempFolder foreign;  // a real library, but not ours
    CopyInto(foreignDll, foreign);
    EXPECT_EQ(LoadFailure(foreign.path()), u"ZlvHook.dllの読み込みに失敗しました");
  }
  {
    TempFolder ours;
    CopyInto(built, ours);
    EXPECT_EQ(LoadFailure(ours.path()), u"(loaded)");
  }
}

struct KeyReport {
  WPARAM key;
  LPARAM flags;
};

// A window that records the hook library's messages.
class ReportWindow {
 public:
  ReportWindow() {
    static const ATOM atom = [] {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof(windowClass);
      windowClass.lpfnWndProc = &ReportWindow::Procedure;
      windowClass.hInstance = ::GetModuleHandleW(nullptr);
      windowClass.lpszClassName = L"ZelvarHookReportWindow";
      return ::RegisterClassExW(&windowClass);
    }();
    EXPECT_NE(atom, 0);
    window_.reset(::CreateWindowExW(0, L"ZelvarHookReportWindow", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                    nullptr, ::GetModuleHandleW(nullptr), nullptr));
    EXPECT_TRUE(window_.valid());
    ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  WindowHandle handle() const { return FromHwnd(window_.get()); }
  std::vector<KeyReport> reports;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kHookKeyMessage) {
      auto* self = reinterpret_cast<ReportWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
      if (self != nullptr) self->reports.push_back({wParam, lParam});
      return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  UniqueWindow window_;
};

// A low-level hook of the test itself, installed before the library's: the
// system calls the chain for each key in turn, so once this one has seen a
// key, the library's hook has had its turn for that key too.
class KeySentinel {
 public:
  KeySentinel() {
    current_ = this;
    hook_ = ::SetWindowsHookExW(WH_KEYBOARD_LL, &KeySentinel::Procedure, ::GetModuleHandleW(nullptr), 0);
    EXPECT_NE(hook_, nullptr);
  }
  ~KeySentinel() {
    if (hook_ != nullptr) ::UnhookWindowsHookEx(hook_);
    current_ = nullptr;
  }
  KeySentinel(const KeySentinel&) = delete;
  KeySentinel& operator=(const KeySentinel&) = delete;
  int seen = 0;

 private:
  static LRESULT CALLBACK Procedure(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && current_ != nullptr) ++current_->seen;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline KeySentinel* current_ = nullptr;
  HHOOK hook_ = nullptr;
};

INPUT Key(WORD vk, bool release, bool extended = false) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (release ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
  return input;
}

TEST(HookLibraryWin32, ReportsEveryPressAndReleaseToTheWindow) {
  Win32LibraryLoader loader;
  HookLibrary hook(loader, TestProgramFolder());
  ReportWindow window;
  KeySentinel sentinel;

  ASSERT_TRUE(hook.SetHook(window.handle()));
  // The two paste keystrokes the queue waits for: Ctrl+V and Shift+Insert.
  INPUT keys[] = {Key(VK_CONTROL, false),     Key('V', false),      Key('V', true),
                  Key(VK_CONTROL, true),      Key(VK_SHIFT, false), Key(VK_INSERT, false, true),
                  Key(VK_INSERT, true, true), Key(VK_SHIFT, true)};
  ASSERT_EQ(::SendInput(std::size(keys), keys, sizeof(INPUT)), std::size(keys));
  const bool arrived = PumpUntil([&] { return window.reports.size() >= std::size(keys); });
  ASSERT_TRUE(arrived) << window.reports.size() << " reports, the test's own hook saw " << sentinel.seen << " keys";

  struct Expected {
    WPARAM key;
    bool released;
  };
  const Expected expected[] = {{17, false}, {86, false}, {86, true}, {17, true},
                               {16, false}, {45, false}, {45, true}, {16, true}};
  ASSERT_EQ(window.reports.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const auto flags = static_cast<std::uint32_t>(window.reports[i].flags);
    EXPECT_EQ(window.reports[i].key, expected[i].key);
    EXPECT_EQ((flags & kHookKeyReleased) != 0, expected[i].released);
    EXPECT_EQ((flags >> 30) & 1u, expected[i].released ? 1u : 0u) << "previous state";
    EXPECT_EQ(flags & 0xFFFFu, 1u) << "repeat count";
  }
  EXPECT_NE(static_cast<std::uint32_t>(window.reports[5].flags) & (1u << 24), 0u) << "Insert is an extended key";

  // Stopped: a key that has passed the whole hook chain leaves no report.
  hook.ResetHook();
  window.reports.clear();
  const int seenBefore = sentinel.seen;
  INPUT again[] = {Key('V', false), Key('V', true)};
  ASSERT_EQ(::SendInput(std::size(again), again, sizeof(INPUT)), std::size(again));
  ASSERT_TRUE(PumpUntil([&] { return sentinel.seen >= seenBefore + 2; }));
  PumpUntil([] { return true; });  // whatever the chain posted is dispatched now
  EXPECT_TRUE(window.reports.empty());
}

TEST(HookLibraryWin32, MarksTheProgramsOwnKeysAndNoOtherInjectedOnes) {
  Win32LibraryLoader loader;
  HookLibrary hook(loader, TestProgramFolder());
  ReportWindow window;
  ASSERT_TRUE(hook.SetHook(window.handle()));

  // Ctrl+V as the program's own paste sends it, then as another program
  // (a remote-control or accessibility tool, a test) injects it.
  INPUT keys[] = {Key(VK_CONTROL, false), Key('V', false), Key('V', true), Key(VK_CONTROL, true),
                  Key(VK_CONTROL, false), Key('V', false), Key('V', true), Key(VK_CONTROL, true)};
  for (std::size_t i = 0; i < 4; ++i) keys[i].ki.dwExtraInfo = kOwnKeyInputMarker;
  ASSERT_EQ(::SendInput(std::size(keys), keys, sizeof(INPUT)), std::size(keys));
  ASSERT_TRUE(PumpUntil([&] { return window.reports.size() >= std::size(keys); })) << window.reports.size();
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    SCOPED_TRACE(i);
    const auto flags = static_cast<std::uint32_t>(window.reports[i].flags);
    EXPECT_EQ((flags & kHookKeyOwnInput) != 0, i < 4);
  }
  hook.ResetHook();
}

TEST(HookLibraryWin32, OnTheHookThreadItsHookAnswersWhileTheUserInterfaceThreadIsBusy) {
  KeySentinelThread sentinel;
  ASSERT_TRUE(sentinel.installed());
  Win32LibraryLoader loader;
  HookLibrary hook(loader, TestProgramFolder());
  ReportWindow window;  // this thread's, as the main window is the user-interface thread's
  HookThread hooks;
  bool set = false;
  hooks.Run([&] { set = hook.SetHook(window.handle()); });
  ASSERT_TRUE(set);

  // This thread is busy while the user pastes somewhere.
  std::atomic<UINT> injected{0};
  std::thread user([&] {
    INPUT ctrlV[] = {Key(VK_CONTROL, false), Key('V', false), Key('V', true), Key(VK_CONTROL, true)};
    injected = ::SendInput(std::size(ctrlV), ctrlV, sizeof(INPUT));
  });
  const bool passedWhileBusy = WaitUntil([&] { return sentinel.seen() >= 4; }, std::chrono::seconds(5));
  user.join();
  ASSERT_EQ(injected, 4u);
  EXPECT_TRUE(passedWhileBusy) << sentinel.seen() << " of 4 keys passed";
  EXPECT_TRUE(PumpUntil([&] { return window.reports.size() >= 4; })) << window.reports.size() << " reports";

  hooks.Run([&] { hook.ResetHook(); });
  EXPECT_FALSE(hook.IsHooked());
}

}  // namespace
}  // namespace zelvar::platform::win32
