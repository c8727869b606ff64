#pragma once
// The platform seam: everything the operating system provides reaches the core
// through these interfaces. platform/win32 implements them with the Win32 API;
// platform/sim implements them in memory for tests (virtual clock, scripted
// clipboard, windows and files that can be made to fail).
//
// Failures of the operating system are reported as ZelvarError whose text is
// the system's own message, so callers can put their prefix in front of it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "base/error.h"

namespace zelvar::platform {

// A window of the desktop, as an opaque number; 0 is "no window".
using WindowHandle = std::uintptr_t;

// An operating-system failure (file, clipboard, ...). The text is the system's message.
class PlatformError : public ZelvarError {
 public:
  using ZelvarError::ZelvarError;
};

// The clipboard could not be opened because another program holds it.
class ClipboardBusyError : public PlatformError {
 public:
  using PlatformError::PlatformError;
};

struct DirEntry {
  std::u16string name;  // name only, no folder
  bool isDirectory = false;
};

// Paths use "\" as separator; relative paths are relative to the current directory.
class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  virtual std::u16string CurrentDirectory() = 0;
  virtual void SetCurrentDirectory(std::u16string_view path) = 0;   // throws PlatformError
  virtual std::u16string ExpandPath(std::u16string_view path) = 0;  // full path, "." and ".." resolved
  virtual bool FileExists(std::u16string_view path) = 0;            // false for folders
  virtual bool DirectoryExists(std::u16string_view path) = 0;
  virtual std::vector<std::uint8_t> ReadFile(std::u16string_view path) = 0;  // throws
  virtual void WriteFile(std::u16string_view path,
                         const std::vector<std::uint8_t>& data) = 0;  // create or truncate; throws
  virtual void DeleteFile(std::u16string_view path) = 0;              // throws
  // Moves `from` onto `to`, replacing `to` if it exists, as one step: a failure
  // leaves `to` as it was. Throws.
  virtual void ReplaceFile(std::u16string_view from, std::u16string_view to) = 0;
  virtual void CreateDirectories(std::u16string_view path) = 0;  // all missing levels; throws
  // When the file was last written, as a number that orders the files of this
  // file system by their last write: larger is later, and moving a file keeps
  // it. nullopt when the file does not exist or the system cannot tell.
  virtual std::optional<std::int64_t> LastWriteTime(std::u16string_view path) = 0;
  // Entries of `folder` whose names match `pattern` ("*" and "?"), without "." and "..",
  // in directory order. nullopt when the folder does not exist.
  virtual std::optional<std::vector<DirEntry>> List(std::u16string_view folder, std::u16string_view pattern) = 0;
  // The shell's silent file operations (no confirmation, progress, error display or recycle bin).
  virtual void DeleteTree(std::u16string_view folder) = 0;  // throws
  // Copies or moves folder\*.* into destination (which exists). Returns false when the
  // operation reports failure.
  virtual bool CopyFolderContents(std::u16string_view source, std::u16string_view destination, bool move) = 0;
};

class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds since start, wrapping at 2^32 like GetTickCount.
  virtual std::uint32_t TickCount() = 0;
  virtual LocalTime Now() = 0;
  // Blocks the thread without processing messages.
  virtual void Sleep(std::uint32_t ms) = 0;
};

class IMessagePump {
 public:
  virtual ~IMessagePump() = default;
  // Dispatches every pending window message. A quit message found in the queue
  // is put back and stays pending; returns true when one is pending.
  virtual bool ProcessPendingMessages() = 0;
};

enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageBoxIcon { None, Information, Question, Warning, Error };
enum class MessageBoxResult { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
  std::u16string text;
  std::u16string caption;
  MessageBoxButtons buttons = MessageBoxButtons::Ok;
  MessageBoxIcon icon = MessageBoxIcon::None;
  int defaultButton = 0;  // 0-based index of the default button
  WindowHandle owner = 0;
};

class IMessageBoxes {
 public:
  virtual ~IMessageBoxes() = default;
  virtual MessageBoxResult Show(const MessageBoxRequest& request) = 0;
};

// Code page 932 (Shift_JIS as Windows defines it). Characters it cannot hold become
// the substitute "?" and count as its one byte.
class ICodePage {
 public:
  virtual ~ICodePage() = default;
  virtual std::string ToCp932(std::u16string_view text) = 0;
  virtual std::u16string FromCp932(std::string_view bytes) = 0;
  virtual std::size_t Cp932ByteCount(std::u16string_view text) = 0;
  // The system's ANSI code page decoding, for files without a byte-order mark.
  virtual std::u16string FromSystemCodePage(std::string_view bytes) = 0;
};

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // Whether the clipboard offers text (CF_TEXT and its synthesised forms) or a file
  // list (CF_HDROP). These need no open clipboard and never fail.
  virtual bool HasText() = 0;
  virtual bool HasFileList() = 0;
  // nullopt when the clipboard holds no text. Throws ClipboardBusyError when it cannot be opened.
  virtual std::optional<std::u16string> GetText() = 0;
  // The paths of copied files and folders, in the clipboard's order; nullopt when none.
  virtual std::optional<std::vector<std::u16string>> GetFileList() = 0;
  virtual void SetText(std::u16string_view text) = 0;  // throws ClipboardBusyError
  virtual void Clear() = 0;                            // throws ClipboardBusyError

  // ---- Clips marked private
  // Whether the program that put the content there asks that it be kept in
  // no history (a password manager does): the registered format
  // "ExcludeClipboardContentFromMonitorProcessing" or "Clipboard Viewer
  // Ignore" is there, or "CanIncludeInClipboardHistory" is there and its
  // DWORD is 0 (1 allows keeping it; a value too short to read counts as 0).
  // Throws ClipboardBusyError when that value cannot be read because another
  // program holds the clipboard.
  virtual bool HasPrivateMark() = 0;
};

// ---- The desktop's windows, as the window picker lists them
struct TopLevelWindow {
  WindowHandle handle = 0;
  std::u16string className;
  std::u16string title;
  std::u16string exePath;
};

class IWindows {
 public:
  virtual ~IWindows() = default;
  virtual WindowHandle ForegroundWindow() = 0;
  virtual std::u16string ClassName(WindowHandle window) = 0;  // at most 255 characters
  // At most 255 characters. Read without sending the window a message, so a
  // hung window cannot hang the caller.
  virtual std::u16string Title(WindowHandle window) = 0;
  virtual std::u16string ExePath(WindowHandle window) = 0;  // empty when it cannot be read

  // Every top-level window of the desktop, visible or not, in the system's
  // order, each with ClassName, Title and ExePath.
  virtual std::vector<TopLevelWindow> TopLevelWindows() = 0;
};

class ISound {
 public:
  virtual ~ISound() = default;
  virtual void PlayFile(std::u16string_view path) = 0;  // asynchronous, errors ignored
  virtual void Beep() = 0;                              // the default system sound
};

class IShell {
 public:
  virtual ~IShell() = default;
  // The shell's "open" verb, window shown. False when the shell refuses.
  virtual bool Open(std::u16string_view target) = 0;
  virtual std::u16string StartupFolder() = 0;
  virtual bool CreateShortcut(std::u16string_view linkPath, std::u16string_view target,
                              std::u16string_view workingFolder) = 0;
  virtual std::u16string ProgramFilePath() = 0;  // full path of the running program file
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual IFileSystem& Files() = 0;
  virtual IClock& Clock() = 0;
  virtual IMessagePump& Messages() = 0;
  virtual IMessageBoxes& MessageBoxes() = 0;
  virtual ICodePage& CodePage() = 0;
  virtual IClipboard& Clipboard() = 0;
  virtual IWindows& Windows() = 0;
  virtual ISound& Sound() = 0;
  virtual IShell& Shell() = 0;
};

// Another platform with some of its parts replaced: a subclass overrides the
// parts it changes, and every other part is the inner platform's.
class ForwardingPlatform : public Platform {
 public:
  explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}
  IFileSystem& Files() override { return inner_.Files(); }
  IClock& Clock() override { return inner_.Clock(); }
  IMessagePump& Messages() override { return inner_.Messages(); }
  IMessageBoxes& MessageBoxes() override { return inner_.MessageBoxes(); }
  ICodePage& CodePage() override { return inner_.CodePage(); }
  IClipboard& Clipboard() override { return inner_.Clipboard(); }
  IWindows& Windows() override { return inner_.Windows(); }
  ISound& Sound() override { return inner_.Sound(); }
  IShell& Shell() override { return inner_.Shell(); }

 protected:
  Platform& inner() { return inner_; }

 private:
  Platform& inner_;
};

}  // namespace zelvar::platform

// ---- Libraries loaded at run time ------------------------------------------
// The keyboard-hook library and the romaji library are real files that the
// operating system maps into the process, and the romaji library opens its
// dictionaries itself. So the loader works on the file system those libraries
// see, not through IFileSystem: on Windows that is the same disk; in the
// native tests it is a real temporary folder, while the rest of a test may
// still run on the simulated files. Paths are full paths in the program's own
// form ("\" separators); each loader maps them to its system's form.
namespace zelvar::platform {

// An exported function as the loader hands it out; the caller casts it to the
// function's real type.
using LibraryProc = void (*)();

// One loaded library; destroying it unloads the library.
class IDynamicLibrary {
 public:
  virtual ~IDynamicLibrary() = default;
  // nullptr when the library has no export of that name.
  virtual LibraryProc Symbol(const char* name) = 0;
};

class ILibraryLoader {
 public:
  virtual ~ILibraryLoader() = default;
  // Whether a file (not a folder) exists at the full path.
  virtual bool FileExists(std::u16string_view path) = 0;
  // nullptr when the system cannot load the file as a library (not a library,
  // another architecture, a missing dependency).
  virtual std::unique_ptr<IDynamicLibrary> Load(std::u16string_view path) = 0;
  // The narrow text that C libraries of this system take and give back: the
  // system's ANSI code page on Windows, UTF-8 on Linux. Characters the
  // encoding cannot hold become "?".
  virtual std::string ToLibraryText(std::u16string_view text) = 0;
  virtual std::u16string FromLibraryText(std::string_view text) = 0;
  // A full path in the system's own form, as narrow library text.
  virtual std::string ToLibraryPath(std::u16string_view path) = 0;
};

}  // namespace zelvar::platform

// ---------------------------------------------------------------- clipboard change notification
namespace zelvar::platform {

// The clip-changed message (WM_USER + 200) that the clipboard listener posts,
// with both parameters 0, to the main window, found by its window class.
inline constexpr std::uint32_t kClipChangedMessage = 1224;
inline constexpr std::u16string_view kMainWindowClassName = u"TFrm_Zelvar";

// Listening to the clipboard: while it lives, every change of the clipboard's
// content posts kClipChangedMessage to the main window.
class IClipboardListener {
 public:
  virtual ~IClipboardListener() = default;  // stops listening; a failure is ignored then
  // Stops listening now. Throws PlatformError when the system refuses; it is
  // harmless to call twice.
  virtual void Stop() = 0;
};

class IClipboardListenerFactory {
 public:
  virtual ~IClipboardListenerFactory() = default;
  // Starts listening. Throws PlatformError when the system refuses.
  virtual std::unique_ptr<IClipboardListener> Listen() = 0;
};

}  // namespace zelvar::platform

// ---------------------------------------------------------------- one copy per session, commands between copies
namespace zelvar::platform {

// A named mutex of the session, created or opened by this process. Destroying
// it closes this process's handle; the mutex itself ends with its last handle.
class IInstanceMutex {
 public:
  virtual ~IInstanceMutex() = default;
  // Whether another process had it already (this one only opened it). The
  // system answers that with the creation itself, so of two processes that
  // create it at the same moment exactly one is the first.
  virtual bool ExistedAlready() const = 0;
};

// Another process, watched until it ends. While it is watched its id cannot
// pass to a process started later.
class IWatchedProcess {
 public:
  virtual ~IWatchedProcess() = default;
  virtual bool HasEnded() = 0;
};

// What a second start of the program needs to find the running copy and hand
// it a command, and what a restart needs to start the next copy. The windows
// are top-level windows of the session, of any process.
//
// The names avoid those of the Win32 functions, which the Windows headers
// define as macros.
class IInstanceChannel {
 public:
  virtual ~IInstanceChannel() = default;
  // Whether a mutex of that name exists (held by a running copy). Only a
  // look: by the time it answers another process may have created it.
  virtual bool MutexExists(std::u16string_view name) = 0;
  // Creates the mutex, not owned, or opens it when it already exists (see
  // IInstanceMutex::ExistedAlready). A mutex that exists with rights this
  // process lacks counts as existing, without a handle. Throws PlatformError.
  virtual std::unique_ptr<IInstanceMutex> OpenOrCreateMutex(std::u16string_view name) = 0;
  // The first top-level window of the class; message-only windows never count. 0 when none.
  virtual WindowHandle FindTopLevelWindow(std::u16string_view className) = 0;
  // The window's owner; 0 when it has none.
  virtual WindowHandle OwnerWindow(WindowHandle window) = 0;
  // The first visible top-level window below `window` in the z-order; 0 when none.
  virtual WindowHandle VisibleWindowBelow(WindowHandle window) = 0;
  virtual void BringToForeground(WindowHandle window) = 0;
  // Sends a message with both parameters 0 and waits until the window has
  // handled it, at most timeoutMs. False when it did not answer in time, is
  // hung or is gone.
  virtual bool SendWithTimeout(WindowHandle window, std::uint32_t message, std::uint32_t timeoutMs) = 0;
  // Sends the copy-data message (WM_COPYDATA) carrying dwData and the bytes,
  // with `wParam` as its first parameter; otherwise as SendWithTimeout.
  virtual bool SendCopyDataWithTimeout(WindowHandle window, WindowHandle wParam, std::uintptr_t dwData,
                                       const std::vector<std::uint8_t>& data, std::uint32_t timeoutMs) = 0;
  // Starts a program file (full path) with the arguments, in a normal window,
  // without waiting for it. Throws PlatformError when the system refuses.
  virtual void StartProgram(std::u16string_view programPath, std::u16string_view arguments) = 0;
  // This process's id.
  virtual std::uint32_t OwnProcessId() = 0;
  // The process of that id while it runs the program file `programPath`
  // (compared without regard to case); null when there is none: it has ended,
  // or the id now belongs to another program.
  virtual std::unique_ptr<IWatchedProcess> WatchProcess(std::uint32_t processId, std::u16string_view programPath) = 0;
};

}  // namespace zelvar::platform

// ---------------------------------------------------------------- authenticated encryption
namespace zelvar::platform {

// The sound cipher of the program's own newer files (the item files keep the
// format they have always had): AES-256-GCM with a 96-bit nonce and a 128-bit
// tag, keys derived with PBKDF2-HMAC-SHA-256. On Windows the system's BCrypt,
// elsewhere OpenSSL's libcrypto; both give the same bytes.
inline constexpr std::size_t kAeadKeySize = 32;
inline constexpr std::size_t kAeadNonceSize = 12;
inline constexpr std::size_t kAeadTagSize = 16;

// Callable from any thread. Keys and plain texts are the caller's to wipe.
class IAuthenticatedCipher {
 public:
  virtual ~IAuthenticatedCipher() = default;
  // PBKDF2 with HMAC-SHA-256: `length` bytes of key from the secret's bytes
  // and the salt. Throws PlatformError.
  virtual std::vector<std::uint8_t> DeriveKey(std::span<const std::uint8_t> secret, std::span<const std::uint8_t> salt,
                                              std::uint32_t iterations, std::size_t length) = 0;
  // AES-256-GCM: the cipher text followed by the tag (plainText.size() +
  // kAeadTagSize bytes). The key is kAeadKeySize bytes, the nonce
  // kAeadNonceSize. Throws PlatformError.
  virtual std::vector<std::uint8_t> Seal(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                                         std::span<const std::uint8_t> plainText,
                                         std::span<const std::uint8_t> associatedData) = 0;
  // The plain text of Seal's output; nullopt when the tag does not prove it
  // (another key, nonce or associated data, a changed byte, or fewer bytes
  // than a tag). Throws PlatformError when the system fails otherwise.
  virtual std::optional<std::vector<std::uint8_t>> Open(std::span<const std::uint8_t> key,
                                                        std::span<const std::uint8_t> nonce,
                                                        std::span<const std::uint8_t> sealed,
                                                        std::span<const std::uint8_t> associatedData) = 0;
  // Bytes from the system's cryptographic random source. Throws PlatformError.
  virtual void RandomBytes(std::span<std::uint8_t> out) = 0;
};

}  // namespace zelvar::platform

// ---------------------------------------------------------------- work off the user-interface thread
namespace zelvar::platform {

// One worker that runs long jobs (full writes of large stores) off the
// user-interface thread, one job at a time in the order they were posted.
// A job gets everything it needs when it is posted (an immutable snapshot,
// full paths) and touches nothing the user-interface thread uses; its
// completion runs afterwards on the user-interface thread, from the message
// loop, and takes the job's result over.
class IWorker {
 public:
  virtual ~IWorker() = default;
  // Queues `job`; `done` runs on the user-interface thread once `job` has
  // returned. A job must not throw (what escapes is dropped).
  virtual void Post(std::function<void()> job, std::function<void()> done) = 0;
  // On the user-interface thread: waits until every job posted so far has
  // run, then runs here each of their completions that has not run yet, and
  // so on for the jobs those post. The shut-down waits so for a write in
  // progress.
  virtual void Drain() = 0;
};

}  // namespace zelvar::platform

// ---------------------------------------------------------------- files that grow at their end
namespace zelvar::platform {

// A file opened for appending. Each Append has written its bytes at the
// file's end when it returns, so a killed process loses nothing of them; a
// thread of the file's own flushes them to the disk at once, so that the
// caller (the user-interface thread) never waits for the disk, and only a
// power cut in that moment can take the last of them back. Closing it is
// destroying it, which waits for the flush.
class IAppendFile {
 public:
  virtual ~IAppendFile() = default;
  // Throws PlatformError, also when the flush of an earlier append failed;
  // a failure may leave the first part of the bytes at the end of the file.
  virtual void Append(std::span<const std::uint8_t> bytes) = 0;
};

class IAppendFiles {
 public:
  virtual ~IAppendFiles() = default;
  // Opens the file at `path` for appending, creating it empty when it does
  // not exist (its folder must). While it is open others may read it. Throws
  // PlatformError.
  virtual std::unique_ptr<IAppendFile> OpenForAppend(std::u16string_view path) = 0;
};

}  // namespace zelvar::platform
