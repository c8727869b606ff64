#pragma once
// The platform seam implemented with the Win32 API. All calls are made on the
// thread that created the Win32Platform (the user-interface thread).

#include "platform/platform.h"
#include "platform/win32/handles.h"

namespace zelvar::platform::win32 {

class Win32FileSystem final : public IFileSystem {
 public:
  std::u16string CurrentDirectory() override;
  void SetCurrentDirectory(std::u16string_view path) override;
  // Empty when the system cannot form a full path (for example from an empty text).
  std::u16string ExpandPath(std::u16string_view path) override;
  bool FileExists(std::u16string_view path) override;
  bool DirectoryExists(std::u16string_view path) override;
  std::vector<std::uint8_t> ReadFile(std::u16string_view path) override;
  void WriteFile(std::u16string_view path, const std::vector<std::uint8_t>& data) override;
  void DeleteFile(std::u16string_view path) override;
  void ReplaceFile(std::u16string_view from, std::u16string_view to) override;
  void CreateDirectories(std::u16string_view path) override;
  // FILETIME of the last write (100 ns since 1601), read from the directory
  // entry: the file is not opened, so a program holding it does not matter.
  std::optional<std::int64_t> LastWriteTime(std::u16string_view path) override;
  std::optional<std::vector<DirEntry>> List(std::u16string_view folder, std::u16string_view pattern) override;
  void DeleteTree(std::u16string_view folder) override;
  bool CopyFolderContents(std::u16string_view source, std::u16string_view destination, bool move) override;
};

// Opens an existing file to read it as the program's readers do: while it is
// open, others may still read, write, move and delete the file, so reading a
// file (here or in zelvar-data) never keeps a save from moving it. (Replacing
// it is another matter: the system's move refuses any target that is open.)
// Throws PlatformError.
UniqueHandle OpenFileForReading(std::u16string_view path);

// The first line of the standard input, without its line end; nullopt when
// there was nothing to read. From the console: UTF-8 of what was typed, with
// the prompt on the standard error stream and the typing not shown. From a
// pipe or a file: the bytes as given.
std::optional<std::string> ReadSecretInputLine(std::u16string_view prompt);

class Win32Clock final : public IClock {
 public:
  std::uint32_t TickCount() override;
  LocalTime Now() override;
  void Sleep(std::uint32_t ms) override;
};

class Win32MessagePump final : public IMessagePump {
 public:
  bool ProcessPendingMessages() override;
};

class Win32MessageBoxes final : public IMessageBoxes {
 public:
  MessageBoxResult Show(const MessageBoxRequest& request) override;
};

class Win32CodePage final : public ICodePage {
 public:
  std::string ToCp932(std::u16string_view text) override;
  std::u16string FromCp932(std::string_view bytes) override;
  std::size_t Cp932ByteCount(std::u16string_view text) override;
  std::u16string FromSystemCodePage(std::string_view bytes) override;
};

class Win32Clipboard final : public IClipboard {
 public:
  bool HasText() override;
  bool HasFileList() override;
  std::optional<std::u16string> GetText() override;
  std::optional<std::vector<std::u16string>> GetFileList() override;
  void SetText(std::u16string_view text) override;
  void Clear() override;
  bool HasPrivateMark() override;

  // The hidden message-only window the clipboard is opened with (created on first use).
  HWND OwnerWindow();

 private:
  OwnedWindow owner_;
};

class Win32Windows final : public IWindows {
 public:
  WindowHandle ForegroundWindow() override;
  std::u16string ClassName(WindowHandle window) override;
  std::u16string Title(WindowHandle window) override;
  std::u16string ExePath(WindowHandle window) override;
  std::vector<TopLevelWindow> TopLevelWindows() override;
};

class Win32Sound final : public ISound {
 public:
  void PlayFile(std::u16string_view path) override;
  void Beep() override;
};

class Win32Shell final : public IShell {
 public:
  bool Open(std::u16string_view target) override;
  // Empty when the system does not know the folder.
  std::u16string StartupFolder() override;
  bool CreateShortcut(std::u16string_view linkPath, std::u16string_view target,
                      std::u16string_view workingFolder) override;
  std::u16string ProgramFilePath() override;
};

class Win32Platform final : public Platform {
 public:
  IFileSystem& Files() override { return files_; }
  IClock& Clock() override { return clock_; }
  IMessagePump& Messages() override { return messages_; }
  IMessageBoxes& MessageBoxes() override { return messageBoxes_; }
  ICodePage& CodePage() override { return codePage_; }
  IClipboard& Clipboard() override { return clipboard_; }
  IWindows& Windows() override { return windows_; }
  ISound& Sound() override { return sound_; }
  IShell& Shell() override { return shell_; }

 private:
  Win32FileSystem files_;
  Win32Clock clock_;
  Win32MessagePump messages_;
  Win32MessageBoxes messageBoxes_;
  Win32CodePage codePage_;
  Win32Clipboard clipboard_;
  Win32Windows windows_;
  Win32Sound sound_;
  Win32Shell shell_;
};

// The Win32 value of a WindowHandle and back.
inline HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
inline WindowHandle FromHwnd(HWND window) { return reinterpret_cast<WindowHandle>(window); }

}  // namespace zelvar::platform::win32
