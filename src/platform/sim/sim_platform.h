#pragma once
// A deterministic in-memory platform for tests: a virtual clock, a message
// queue that runs during waits, a scripted clipboard that can be held busy,
// scripted windows, and a file system whose operations can be made to fail.
// Never linked into Zelvar.exe.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zelvar::platform::sim {

class SimFileSystem : public IFileSystem {
 public:
  enum class Op { Read, Write, Delete, Replace, CreateDirectory, List, DeleteTree, CopyFolder };

  SimFileSystem();

  std::u16string CurrentDirectory() override { return current_; }
  void SetCurrentDirectory(std::u16string_view path) override;
  std::u16string ExpandPath(std::u16string_view path) override;
  bool FileExists(std::u16string_view path) override;
  bool DirectoryExists(std::u16string_view path) override;
  std::vector<std::uint8_t> ReadFile(std::u16string_view path) override;
  void WriteFile(std::u16string_view path, const std::vector<std::uint8_t>& data) override;
  void DeleteFile(std::u16string_view path) override;
  void ReplaceFile(std::u16string_view from, std::u16string_view to) override;
  void CreateDirectories(std::u16string_view path) override;
  // The number of the write that last changed the file: every write (and
  // PutFile) counts up; moves and copies keep the number.
  std::optional<std::int64_t> LastWriteTime(std::u16string_view path) override;
  std::optional<std::vector<DirEntry>> List(std::u16string_view folder, std::u16string_view pattern) override;
  void DeleteTree(std::u16string_view folder) override;
  bool CopyFolderContents(std::u16string_view source, std::u16string_view destination, bool move) override;

  // Scripting. The next `times` operations of kind `op` on a path containing
  // `pathPart` (case-insensitive; empty = any path) fail with a system error.
  void FailNext(Op op, std::u16string_view pathPart = u"", int times = 1);
  // The next write to a path containing `pathPart` stores only its first
  // `keepBytes` bytes and then fails, as a full disk would.
  void FailWritePartially(std::u16string_view pathPart, std::size_t keepBytes);
  void ClearFailures();
  // Makes the file look as last written at `time` (for example before another one).
  void SetLastWriteTime(std::u16string_view path, std::int64_t time);
  // How many operations of kind `op` were attempted (failed ones included).
  int Count(Op op) const;
  // Convenience for fixtures: writes text as given bytes, creating folders.
  void PutFile(std::u16string_view path, const std::vector<std::uint8_t>& data);
  std::vector<std::u16string> AllFiles() const;  // full paths, sorted

 private:
  struct Failure {
    Op op;
    std::u16string pathPart;
    int times;
    std::optional<std::size_t> keepBytes;
  };
  std::u16string Key(std::u16string_view fullPath) const;
  std::u16string ParentOf(const std::u16string& fullPath) const;
  void MaybeFail(Op op, std::u16string_view fullPath, const std::vector<std::uint8_t>* data = nullptr);
  [[noreturn]] void Throw(std::u16string_view message) const;
  void Written(std::u16string_view fullPath);

  std::u16string current_;
  std::map<std::u16string, std::pair<std::u16string, std::vector<std::uint8_t>>> files_;  // key -> (path, bytes)
  std::map<std::u16string, std::u16string> dirs_;                                         // key -> path
  std::map<std::u16string, std::int64_t> written_;                                        // key -> last write
  std::int64_t lastWrite_ = 0;
  std::vector<Failure> failures_;
  std::map<Op, int> counts_;
};

// Virtual time: ticks advance only through Sleep, Advance or the waits that use them.
class SimClock : public IClock {
 public:
  std::uint32_t TickCount() override { return tick_; }
  LocalTime Now() override;
  void Sleep(std::uint32_t ms) override { Advance(ms); }

  void Advance(std::uint32_t ms);
  void SetTick(std::uint32_t tick) { tick_ = tick; }
  void SetNow(const LocalTime& now);  // the local time at the current tick
  std::uint64_t TotalSleptMs() const { return slept_; }

 private:
  std::uint32_t tick_ = 100000;
  std::uint32_t baseTick_ = 100000;
  LocalTime base_{2026, 1, 15, 9, 30, 0, 0};
  std::uint64_t slept_ = 0;
};

// A window-message queue: posted callbacks run when due, inside
// ProcessPendingMessages, so they can arrive in the middle of a wait.
class SimMessagePump : public IMessagePump {
 public:
  explicit SimMessagePump(SimClock& clock) : clock_(clock) {}
  bool ProcessPendingMessages() override;

  void Post(std::function<void()> handler) { PostAfter(0, std::move(handler)); }
  void PostAfter(std::uint32_t delayMs, std::function<void()> handler);
  void PostQuit(int exitCode);
  std::optional<int> PendingQuit() const { return quit_; }
  std::size_t PendingCount() const { return queue_.size(); }
  int ProcessCalls() const { return processCalls_; }
  // How many ProcessPendingMessages calls are running now (nested in handlers).
  int Depth() const { return depth_; }

 private:
  struct Event {
    std::uint32_t due;
    std::uint64_t seq;
    std::function<void()> handler;
  };
  SimClock& clock_;
  std::deque<Event> queue_;
  std::uint64_t seq_ = 0;
  std::optional<int> quit_;
  int processCalls_ = 0;
  int depth_ = 0;
};

class SimMessageBoxes : public IMessageBoxes {
 public:
  MessageBoxResult Show(const MessageBoxRequest& request) override;
  // Answers for the next boxes, in order; without one the first button is pressed.
  void Answer(MessageBoxResult result) { answers_.push_back(result); }
  const std::vector<MessageBoxRequest>& Shown() const { return shown_; }
  void ClearShown() { shown_.clear(); }

 private:
  std::deque<MessageBoxResult> answers_;
  std::vector<MessageBoxRequest> shown_;
};

// Code page 932 through iconv's CP932, matching Windows' conversion.
class IconvCodePage : public ICodePage {
 public:
  std::string ToCp932(std::u16string_view text) override;
  std::u16string FromCp932(std::string_view bytes) override;
  std::size_t Cp932ByteCount(std::u16string_view text) override;
  std::u16string FromSystemCodePage(std::string_view bytes) override { return FromCp932(bytes); }
};

class SimClipboard : public IClipboard {
 public:
  bool HasText() override { return text_.has_value(); }
  bool HasFileList() override { return files_.has_value(); }
  std::optional<std::u16string> GetText() override;
  std::optional<std::vector<std::u16string>> GetFileList() override;
  void SetText(std::u16string_view text) override;
  void Clear() override;
  bool HasPrivateMark() override;

  // What the copying program says about keeping its content in a history.
  enum class PrivateMark {
    None,
    Private,     // a format whose presence says "do not keep"
    KeepValue0,  // "CanIncludeInClipboardHistory" holding 0: do not keep
    KeepValue1,  // the same holding 1: keep
  };

  // Scripting: another program copies something (fires onChange).
  void ExternalSetText(std::u16string_view text, PrivateMark mark = PrivateMark::None);
  void ExternalSetFiles(std::vector<std::u16string> paths);
  // The next `opens` attempts to open the clipboard fail as if another program held it.
  void HoldBusy(int opens) { busyOpens_ = opens; }
  int OpenAttempts() const { return openAttempts_; }
  const std::vector<std::u16string>& SetTexts() const { return setTexts_; }
  // Called after every change of the content, like the clipboard listener's notification.
  std::function<void()> onChange;

 private:
  void Open();
  void Changed() {
    if (onChange) onChange();
  }
  std::optional<std::u16string> text_;
  std::optional<std::vector<std::u16string>> files_;
  PrivateMark mark_ = PrivateMark::None;
  int busyOpens_ = 0;
  int openAttempts_ = 0;
  std::vector<std::u16string> setTexts_;
};

class SimWindows : public IWindows {
 public:
  struct Window {
    std::u16string className, title, exePath;
  };
  WindowHandle ForegroundWindow() override { return foreground_; }
  std::u16string ClassName(WindowHandle window) override;
  std::u16string Title(WindowHandle window) override;
  std::u16string ExePath(WindowHandle window) override;
  // The windows added, in the order they were added.
  std::vector<TopLevelWindow> TopLevelWindows() override;

  // Scripting: a table of the desktop's windows.
  WindowHandle Add(Window window);  // returns its handle
  void SetForeground(WindowHandle window) { foreground_ = window; }

 private:
  std::map<WindowHandle, Window> windows_;
  WindowHandle next_ = 0x1000;
  WindowHandle foreground_ = 0;
};

class SimSound : public ISound {
 public:
  void PlayFile(std::u16string_view path) override { played.emplace_back(path); }
  void Beep() override { ++beeps; }
  std::vector<std::u16string> played;
  int beeps = 0;
};

class SimShell : public IShell {
 public:
  explicit SimShell(SimFileSystem& files) : files_(files) {}
  bool Open(std::u16string_view target) override;
  std::u16string StartupFolder() override { return startupFolder; }
  bool CreateShortcut(std::u16string_view linkPath, std::u16string_view target,
                      std::u16string_view workingFolder) override;
  std::u16string ProgramFilePath() override { return programFilePath; }

  std::u16string startupFolder =
      u"C:\\Users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";
  std::u16string programFilePath = u"C:\\Zelvar\\Zelvar.exe";
  std::vector<std::u16string> opened;
  bool openSucceeds = true;

 private:
  SimFileSystem& files_;
};

class SimPlatform : public Platform {
 public:
  SimPlatform();
  IFileSystem& Files() override { return files; }
  IClock& Clock() override { return clock; }
  IMessagePump& Messages() override { return messages; }
  IMessageBoxes& MessageBoxes() override { return boxes; }
  ICodePage& CodePage() override { return codePage; }
  IClipboard& Clipboard() override { return clipboard; }
  IWindows& Windows() override { return windows; }
  ISound& Sound() override { return sound; }
  IShell& Shell() override { return shell; }

  SimFileSystem files;
  SimClock clock;
  SimMessagePump messages{clock};
  SimMessageBoxes boxes;
  IconvCodePage codePage;
  SimClipboard clipboard;
  SimWindows windows;
  SimSound sound;
  SimShell shell{files};
};

}  // namespace zelvar::platform::sim

// ---------------------------------------------------------------- clipboard listening
namespace zelvar::platform::sim {

// The clipboard listener of the simulated platform. While a listener lives,
// every change of the SimClipboard posts the clip-changed message: the main
// window's handler, onClipChanged, runs from the SimMessagePump, so it arrives
// in the middle of whatever wait is running then, as the real message does.
class SimClipboardListeners : public IClipboardListenerFactory {
 public:
  explicit SimClipboardListeners(SimPlatform& platform) : platform_(platform) {}
  std::unique_ptr<IClipboardListener> Listen() override;

  // The main window's handler of kClipChangedMessage.
  std::function<void()> onClipChanged;
  // The next Listen() fails with this system message.
  void FailNextListen(std::u16string message) { failListen_ = std::move(message); }
  // The next Stop() of a listener fails with this system message (the
  // listener still stops).
  void FailNextStop(std::u16string message) { failStop_ = std::move(message); }
  int ActiveListeners() const { return active_; }
  // How many clip-changed messages were posted.
  int Posted() const { return posted_; }

 private:
  friend class SimClipboardListener;
  void Attach();
  void Detach();
  SimPlatform& platform_;
  std::function<void()> previous_;
  std::optional<std::u16string> failListen_;
  std::optional<std::u16string> failStop_;
  int active_ = 0;
  int posted_ = 0;
};

}  // namespace zelvar::platform::sim

// ---------------------------------------------------------------- one copy per session, commands between copies
namespace zelvar::platform::sim {

// The session as two copies of the program see it: named mutexes, top-level
// windows with owners and a z-order, and what each window does with a message
// sent to it. A test can wire a "running copy" by giving its main window a
// receiver that calls that copy's handlers, and then run the forwarding side.
class SimInstanceChannel : public IInstanceChannel {
 public:
  struct Window {
    std::u16string className;
    WindowHandle owner = 0;
    bool visible = false;
  };
  // One message as a window received it. copyData: sent as WM_COPYDATA with dwData and data.
  struct Message {
    WindowHandle window = 0;
    std::uint32_t message = 0;  // 0 for copy-data
    bool copyData = false;
    WindowHandle wParam = 0;
    std::uintptr_t dwData = 0;
    std::vector<std::uint8_t> data;
    std::uint32_t timeoutMs = 0;
  };
  // Handles a message sent to a window; false: the window does not answer in time.
  using Receiver = std::function<bool(const Message&)>;

  bool MutexExists(std::u16string_view name) override;
  std::unique_ptr<IInstanceMutex> OpenOrCreateMutex(std::u16string_view name) override;
  WindowHandle FindTopLevelWindow(std::u16string_view className) override;
  WindowHandle OwnerWindow(WindowHandle window) override;
  WindowHandle VisibleWindowBelow(WindowHandle window) override;
  void BringToForeground(WindowHandle window) override { foregroundCalls.push_back(window); }
  bool SendWithTimeout(WindowHandle window, std::uint32_t message, std::uint32_t timeoutMs) override;
  bool SendCopyDataWithTimeout(WindowHandle window, WindowHandle wParam, std::uintptr_t dwData,
                               const std::vector<std::uint8_t>& data, std::uint32_t timeoutMs) override;
  void StartProgram(std::u16string_view programPath, std::u16string_view arguments) override;
  std::uint32_t OwnProcessId() override { return ownProcessId; }
  std::unique_ptr<IWatchedProcess> WatchProcess(std::uint32_t processId, std::u16string_view programPath) override;

  // Scripting. Windows are added on top of the z-order.
  WindowHandle AddWindow(Window window, Receiver receiver = {});
  void RemoveWindow(WindowHandle window);
  // A mutex held by another process (another copy of the program).
  void HoldMutexElsewhere(std::u16string name) { ++mutexes_[std::move(name)]; }
  void ReleaseMutexElsewhere(const std::u16string& name);
  // Handles of this process and others on the mutex.
  int MutexHandles(const std::u16string& name) const;
  // The next OpenOrCreateMutex / StartProgram fails with this system message.
  std::optional<std::u16string> failNextMutex;
  std::optional<std::u16string> failNextStart;
  // The processes of the session besides this one, by id, with their program files.
  std::uint32_t ownProcessId = 4100;
  void AddProcess(std::uint32_t id, std::u16string programPath) { processes_[id] = std::move(programPath); }
  void EndProcess(std::uint32_t id) { processes_.erase(id); }
  // Runs once, right after the next call about a mutex has taken effect:
  // another process asking the session the same thing at the same instant (a
  // double click starts two copies of the program).
  std::function<void()> atSameInstant;

  std::vector<Message> received;  // every message sent to a window that exists, in order
  std::vector<WindowHandle> foregroundCalls;
  struct Started {
    std::u16string programPath;
    std::u16string arguments;
  };
  std::vector<Started> started;
  // Called after a program was started (for example to create a file as the new copy would).
  std::function<void(const Started&)> onStart;

 private:
  bool Deliver(const Message& message);
  void SameInstant();
  struct Entry {
    Window window;
    Receiver receiver;
  };
  std::map<WindowHandle, Entry> windows_;
  std::vector<WindowHandle> zOrder_;  // top first
  std::map<std::u16string, int> mutexes_;
  std::map<std::uint32_t, std::u16string> processes_;
  WindowHandle next_ = 0x20000;
};

}  // namespace zelvar::platform::sim
