// The real clipboard listener and the pipeline behind it: another process
// changes the clipboard, the listener posts the clip-changed message to the
// window of class "TFrm_Zelvar", whose procedure runs the pipeline, and the
// history receives the text or the file list.

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/services.h"
#include "capture/clipboard_update_service.h"
#include "data/clipboard_history_service.h"
#include "hotkeys/hotkey_registrar.h"
#include "platform/win32/clipboard_listener.h"
#include "platform/win32_test_support.h"
#include "settings/setting_service.h"

namespace zelvar::platform::win32 {
namespace {

using testing::Show;
using testing::TempFolder;

// A stand-in for the program's main window: the class name the listener
// looks for, and a procedure that hands the clip-changed message to `onClipChanged`.
class MainWindowStandIn {
 public:
  explicit MainWindowStandIn(std::function<void()> onClipChanged) : onClipChanged_(std::move(onClipChanged)) {
    static const std::wstring className = ToWide(kMainWindowClassName);
    static const ATOM atom = [] {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof(windowClass);
      windowClass.lpfnWndProc = &MainWindowStandIn::Procedure;
      windowClass.hInstance = ::GetModuleHandleW(nullptr);
      windowClass.lpszClassName = className.c_str();
      return ::RegisterClassExW(&windowClass);
    }();
    EXPECT_NE(atom, 0);
    window_.reset(::CreateWindowExW(WS_EX_TOOLWINDOW, className.c_str(), L"Zelvar", WS_POPUP, 0, 0, 0, 0, nullptr,
                                    nullptr, ::GetModuleHandleW(nullptr), nullptr));
    EXPECT_TRUE(window_.valid());
    ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  int received() const { return received_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kClipChangedMessage) {
      auto* self = reinterpret_cast<MainWindowStandIn*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
      if (self != nullptr) {
        ++self->received_;
        if (self->onClipChanged_) self->onClipChanged_();
      }
      return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

  std::function<void()> onClipChanged_;
  UniqueWindow window_;
  int received_ = 0;
};

// Counts clipboard updates on a listener window of its own.
class UpdateProbe {
 public:
  UpdateProbe() {
    static const ATOM atom = [] {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof(windowClass);
      windowClass.lpfnWndProc = &UpdateProbe::Procedure;
      windowClass.hInstance = ::GetModuleHandleW(nullptr);
      windowClass.lpszClassName = L"ZelvarTestUpdateProbe";
      return ::RegisterClassExW(&windowClass);
    }();
    EXPECT_NE(atom, 0);
    window_.reset(::CreateWindowExW(0, L"ZelvarTestUpdateProbe", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr));
    ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    EXPECT_TRUE(::AddClipboardFormatListener(window_.get()));
  }
  ~UpdateProbe() { ::RemoveClipboardFormatListener(window_.get()); }
  int updates() const { return updates_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLIPBOARDUPDATE) {
      auto* self = reinterpret_cast<UpdateProbe*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
      if (self != nullptr) ++self->updates_;
      return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  UniqueWindow window_;
  int updates_ = 0;
};

// Dispatches this thread's messages until `condition` holds or the deadline passes.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
  Win32MessagePump pump;
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    pump.ProcessPendingMessages();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

// Runs the writer beside the test exe with `arguments`; its exit code, or -1.
int RunWriter(const std::wstring& arguments) {
  std::wstring self(MAX_PATH, L'\0');
  self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  const std::wstring writer = self.substr(0, self.find_last_of(L"\\/") + 1) + L"zelvar_clipboard_writer.exe";
  std::wstring commandLine = L"\"" + writer + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(writer.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    ADD_FAILURE() << "cannot start the writer: " << Show(FromWide(writer)) << " error " << ::GetLastError();
    return -1;
  }
  const UniqueHandle processHandle(process.hProcess);
  const UniqueHandle threadHandle(process.hThread);
  // Our listener keeps receiving its messages while the writer runs.
  const bool ended = PumpUntil([&] { return ::WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; });
  EXPECT_TRUE(ended) << "the writer did not end";
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  return ended ? static_cast<int>(code) : -1;
}

std::wstring Quoted(std::u16string_view text) { return L"\"" + ToWide(text) + L"\""; }

struct PipelineOnWindows {
  Win32Platform platform;
  TempFolder temp;
  TSettingService settings{platform, temp / u"Zelvar.xml"};
  Win32ClipboardListeners listeners;
  NoItemHotKeys hotKeys;
  TClipBoardUpdateService service{platform, settings, listeners};
  TClipBoardHistoryService history{platform, settings, hotKeys, nullptr, service};
  int afterProcCalls = 0;
  MainWindowStandIn main{[this] { service.ChangeClipMsg(false, u"", [this] { ++afterProcCalls; }); }};

  PipelineOnWindows() {
    settings.ReadSettings();
    // Every change counts, however quickly it follows the one before.
    settings.IgnoreBriefClipBoardUpd->IntValue = 0;
    history.Init(false, temp / u"ch\\");
    service.Init(history);
  }
};

TEST(ClipboardMonitor, ChangesByAnotherProcessReachTheHistoryThroughTheMainWindow) {
  PipelineOnWindows w;

  const std::u16string text = u"日本語のテキスト ＡＢＣ ｶﾀｶﾅ 😀";
  ASSERT_EQ(RunWriter(L"--text " + Quoted(text)), 0);
  ASSERT_TRUE(PumpUntil([&] { return w.history.Count() == 1; })) << "the copy never reached the history";
  EXPECT_EQ(Show(w.history.GetItem(0)->fullData()), Show(text));
  EXPECT_GE(w.main.received(), 1);
  EXPECT_EQ(w.afterProcCalls, 1);

  // Two files and a folder, given in an order of their own: the folder comes
  // first, then the files sorted without regard to case, each line ended by CR LF.
  const std::u16string fileB = w.temp / u"b-file.txt";
  const std::u16string fileA = w.temp / u"A-file.txt";
  const std::u16string folder = w.temp / u"サブフォルダ";
  for (const auto& file : {fileB, fileA}) {
    const UniqueHandle created(
        ::CreateFileW(ToWide(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(created.valid()) << Show(file);
  }
  ASSERT_TRUE(::CreateDirectoryW(ToWide(folder).c_str(), nullptr));
  ASSERT_EQ(RunWriter(L"--files " + Quoted(fileB) + L" " + Quoted(folder) + L" " + Quoted(fileA)), 0);
  ASSERT_TRUE(PumpUntil([&] { return w.history.Count() == 2; })) << "the file list never reached the history";
  EXPECT_EQ(Show(w.history.GetItem(0)->fullData()), Show(folder + u"\r\n" + fileA + u"\r\n" + fileB + u"\r\n"));
  EXPECT_EQ(w.afterProcCalls, 2);
}

TEST(ClipboardMonitor, NoMessageOnceListeningStopped) {
  PipelineOnWindows w;
  w.service.Stop();
  const int before = w.main.received();
  UpdateProbe probe;
  ASSERT_EQ(RunWriter(L"--text " + Quoted(u"nach dem Ende")), 0);
  // The probe hears the change; had the stopped listener heard it too, its
  // message would have been queued by then.
  ASSERT_TRUE(PumpUntil([&] { return probe.updates() >= 1; }));
  Win32MessagePump().ProcessPendingMessages();
  EXPECT_EQ(w.main.received(), before);
  EXPECT_EQ(w.history.Count(), 0);
  EXPECT_NO_THROW(w.service.Stop());
}

}  // namespace
}  // namespace zelvar::platform::win32
