#pragma once
// The platform seam on Linux's own file system and clock, for the command-line
// tools that read the program's files natively. There is no desktop here: the
// clipboard, windows and shell answer as if nothing were there, message boxes
// go to the standard error stream.
//
// Paths keep the program's form: "\" and "/" both separate, and a relative path
// is relative to the current directory. Paths come back with "/". Names are
// UTF-8 on disk.

#include <cstdio>

#include "platform/platform.h"
#include "platform/sim/sim_platform.h"

namespace zelvar::platform::posix {

class PosixFileSystem final : public IFileSystem {
 public:
  std::u16string CurrentDirectory() override;
  void SetCurrentDirectory(std::u16string_view path) override;
  std::u16string ExpandPath(std::u16string_view path) override;
  bool FileExists(std::u16string_view path) override;
  bool DirectoryExists(std::u16string_view path) override;
  std::vector<std::uint8_t> ReadFile(std::u16string_view path) override;
  // The data reaches the disk (fsync) before this returns, so that a replace
  // that follows can never put an empty file in place after a power cut.
  void WriteFile(std::u16string_view path, const std::vector<std::uint8_t>& data) override;
  void DeleteFile(std::u16string_view path) override;
  // rename(2), then the folder is synced so the new name is on the disk too.
  void ReplaceFile(std::u16string_view from, std::u16string_view to) override;
  void CreateDirectories(std::u16string_view path) override;
  // Nanoseconds since 1970 (the modification time).
  std::optional<std::int64_t> LastWriteTime(std::u16string_view path) override;
  std::optional<std::vector<DirEntry>> List(std::u16string_view folder, std::u16string_view pattern) override;
  void DeleteTree(std::u16string_view folder) override;
  bool CopyFolderContents(std::u16string_view source, std::u16string_view destination, bool move) override;
};

class PosixClock final : public IClock {
 public:
  std::uint32_t TickCount() override;
  LocalTime Now() override;
  void Sleep(std::uint32_t ms) override;
};

// No window messages without a desktop.
class PosixMessagePump final : public IMessagePump {
 public:
  bool ProcessPendingMessages() override { return false; }
};

// Writes "caption: text" to the stream and answers with the default button.
class StreamMessageBoxes final : public IMessageBoxes {
 public:
  explicit StreamMessageBoxes(std::FILE* stream) : stream_(stream) {}
  MessageBoxResult Show(const MessageBoxRequest& request) override;

 private:
  std::FILE* stream_;
};

class NoClipboard final : public IClipboard {
 public:
  bool HasText() override { return false; }
  bool HasFileList() override { return false; }
  std::optional<std::u16string> GetText() override { return std::nullopt; }
  std::optional<std::vector<std::u16string>> GetFileList() override { return std::nullopt; }
  void SetText(std::u16string_view text) override;
  void Clear() override;
  bool HasPrivateMark() override { return false; }
};

class NoWindows final : public IWindows {
 public:
  WindowHandle ForegroundWindow() override { return 0; }
  std::u16string ClassName(WindowHandle /*window*/) override { return {}; }
  std::u16string Title(WindowHandle /*window*/) override { return {}; }
  std::u16string ExePath(WindowHandle /*window*/) override { return {}; }
  std::vector<TopLevelWindow> TopLevelWindows() override { return {}; }
};

class NoSound final : public ISound {
 public:
  void PlayFile(std::u16string_view /*path*/) override {}
  void Beep() override {}
};

class PosixShell final : public IShell {
 public:
  bool Open(std::u16string_view /*target*/) override { return false; }
  std::u16string StartupFolder() override { return {}; }
  bool CreateShortcut(std::u16string_view /*linkPath*/, std::u16string_view /*target*/,
                      std::u16string_view /*workingFolder*/) override {
    return false;
  }
  std::u16string ProgramFilePath() override;
};

// The first line of the standard input, without its line end, as the bytes
// given; nullopt when there was nothing to read. At a terminal the prompt is
// shown on the standard error stream and what is typed is not shown.
std::optional<std::string> ReadSecretInputLine(std::u16string_view prompt);

class PosixPlatform final : public Platform {
 public:
  IFileSystem& Files() override { return files_; }
  IClock& Clock() override { return clock_; }
  IMessagePump& Messages() override { return messages_; }
  IMessageBoxes& MessageBoxes() override { return boxes_; }
  ICodePage& CodePage() override { return codePage_; }
  IClipboard& Clipboard() override { return clipboard_; }
  IWindows& Windows() override { return windows_; }
  ISound& Sound() override { return sound_; }
  IShell& Shell() override { return shell_; }

 private:
  PosixFileSystem files_;
  PosixClock clock_;
  PosixMessagePump messages_;
  StreamMessageBoxes boxes_{stderr};
  sim::IconvCodePage codePage_;  // iconv's CP932, as the native tests use it
  NoClipboard clipboard_;
  NoWindows windows_;
  NoSound sound_;
  PosixShell shell_;
};

}  // namespace zelvar::platform::posix
