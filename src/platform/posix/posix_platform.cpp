#include "platform/posix/posix_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "base/text.h"
#include "base/wildcard.h"

namespace zelvar::platform::posix {

namespace {

[[noreturn]] void ThrowErrno(int error) { throw PlatformError(Utf8ToUtf16(std::strerror(error))); }

std::string Native(std::u16string_view path) {
  std::string out = Utf16ToUtf8(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string Join(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool StatIs(const std::string& path, mode_t kind) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// The names in a folder, without "." and "..", in the folder's order.
std::vector<std::string> Names(const std::string& folder) {
  DirHandle dir(::opendir(folder.c_str()));
  if (!dir) ThrowErrno(errno);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  return names;
}

void SyncFolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY));
  if (fd.get() >= 0) ::fsync(fd.get());  // best effort: not every file system syncs folders
}

void RemoveTree(const std::string& path) {
  if (StatIs(path, S_IFDIR)) {
    for (const std::string& name : Names(path)) RemoveTree(Join(path, name));
    if (::rmdir(path.c_str()) != 0) ThrowErrno(errno);
  } else if (::unlink(path.c_str()) != 0) {
    ThrowErrno(errno);
  }
}

void CopyTree(const std::string& from, const std::string& to) {
  if (StatIs(from, S_IFDIR)) {
    if (::mkdir(to.c_str(), 0777) != 0 && !(errno == EEXIST && StatIs(to, S_IFDIR))) ThrowErrno(errno);
    for (const std::string& name : Names(from)) CopyTree(Join(from, name), Join(to, name));
    return;
  }
  PosixFileSystem files;
  files.WriteFile(Utf8ToUtf16(to), files.ReadFile(Utf8ToUtf16(from)));
}

}  // namespace

// ---------------------------------------------------------------- files

std::u16string PosixFileSystem::CurrentDirectory() {
  std::string buffer(4096, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) ThrowErrno(errno);
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return Utf8ToUtf16(buffer);
}

void PosixFileSystem::SetCurrentDirectory(std::u16string_view path) {
  if (::chdir(Native(path).c_str()) != 0) ThrowErrno(errno);
}

std::u16string PosixFileSystem::ExpandPath(std::u16string_view path) {
  std::string text = Native(path);
  if (text.empty() || text.front() != '/') text = Utf16ToUtf8(CurrentDirectory()) + "/" + text;
  const bool trailing = text.back() == '/';
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string full;
  for (const std::string& part : parts) full += "/" + part;
  if (full.empty() || trailing) full += "/";
  return Utf8ToUtf16(full);
}

bool PosixFileSystem::FileExists(std::u16string_view path) { return StatIs(Native(path), S_IFREG); }

bool PosixFileSystem::DirectoryExists(std::u16string_view path) { return StatIs(Native(path), S_IFDIR); }

std::vector<std::uint8_t> PosixFileSystem::ReadFile(std::u16string_view path) {
  const std::string name = Native(path);
  if (StatIs(name, S_IFDIR)) ThrowErrno(EISDIR);
  const Descriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) ThrowErrno(errno);
  std::vector<std::uint8_t> data;
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (got == 0) break;
    data.insert(data.end(), buffer, buffer + got);
  }
  return data;
}

void PosixFileSystem::WriteFile(std::u16string_view path, const std::vector<std::uint8_t>& data) {
  const std::string name = Native(path);
  Descriptor fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) ThrowErrno(errno);
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t written = ::write(fd.get(), data.data() + done, data.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    done += static_cast<std::size_t>(written);
  }
  if (::fsync(fd.get()) != 0) ThrowErrno(errno);
  if (::close(fd.release()) != 0) ThrowErrno(errno);
}

void PosixFileSystem::DeleteFile(std::u16string_view path) {
  const std::string name = Native(path);
  if (StatIs(name, S_IFDIR)) ThrowErrno(EISDIR);
  if (::unlink(name.c_str()) != 0) ThrowErrno(errno);
}

void PosixFileSystem::ReplaceFile(std::u16string_view from, std::u16string_view to) {
  const std::string target = Native(to);
  if (::rename(Native(from).c_str(), target.c_str()) != 0) ThrowErrno(errno);
  SyncFolderOf(target);
}

void PosixFileSystem::CreateDirectories(std::u16string_view path) {
  const std::string full = Native(ExpandPath(path));
  for (std::size_t slash = full.find('/', 1);; slash = full.find('/', slash + 1)) {
    const std::string level = full.substr(0, slash);
    if (!level.empty() && !StatIs(level, S_IFDIR) && ::mkdir(level.c_str(), 0777) != 0) {
      // Someone else may have made it in the meantime; a file of that name is an error.
      if (errno != EEXIST || !StatIs(level, S_IFDIR)) ThrowErrno(errno);
    }
    if (slash == std::string::npos) break;
  }
}

std::optional<std::int64_t> PosixFileSystem::LastWriteTime(std::u16string_view path) {
  struct stat st {};
  if (::stat(Native(path).c_str(), &st) != 0 || (st.st_mode & S_IFMT) != S_IFREG) return std::nullopt;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

std::optional<std::vector<DirEntry>> PosixFileSystem::List(std::u16string_view folder, std::u16string_view pattern) {
  const std::string dir = Native(folder);
  if (!StatIs(dir, S_IFDIR)) return std::nullopt;
  std::vector<DirEntry> entries;
  for (const std::string& name : Names(dir)) {
    const std::u16string wide = Utf8ToUtf16(name);
    if (WildcardMatch(wide, pattern)) entries.push_back({wide, StatIs(Join(dir, name), S_IFDIR)});
  }
  return entries;
}

void PosixFileSystem::DeleteTree(std::u16string_view folder) {
  const std::string dir = Native(folder);
  if (!StatIs(dir, S_IFDIR)) ThrowErrno(ENOENT);
  RemoveTree(dir);
}

bool PosixFileSystem::CopyFolderContents(std::u16string_view source, std::u16string_view destination, bool move) {
  const std::string from = Native(source);
  const std::string to = Native(destination);
  if (!StatIs(from, S_IFDIR) || !StatIs(to, S_IFDIR)) return false;
  try {
    for (const std::string& name : Names(from)) {
      const std::string a = Join(from, name);
      const std::string b = Join(to, name);
      if (move && !StatIs(b, S_IFDIR) && ::rename(a.c_str(), b.c_str()) == 0) continue;
      CopyTree(a, b);
      if (move) RemoveTree(a);
    }
    return true;
  } catch (const PlatformError&) {
    return false;
  }
}

// ---------------------------------------------------------------- clock

std::uint32_t PosixClock::TickCount() {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<std::uint32_t>(ms.count());  // wraps like the system's tick counter
}

LocalTime PosixClock::Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  ::localtime_r(&seconds, &local);
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,       local.tm_hour,
                   local.tm_min,         local.tm_sec,     static_cast<int>(ms)};
}

void PosixClock::Sleep(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// ---------------------------------------------------------------- no desktop

MessageBoxResult StreamMessageBoxes::Show(const MessageBoxRequest& request) {
  const std::string line = Utf16ToUtf8(request.caption) + ": " + Utf16ToUtf8(request.text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stream_);
  std::fflush(stream_);
  switch (request.buttons) {
    case MessageBoxButtons::Ok:
      return MessageBoxResult::Ok;
    case MessageBoxButtons::OkCancel:
      return request.defaultButton == 1 ? MessageBoxResult::Cancel : MessageBoxResult::Ok;
    case MessageBoxButtons::YesNo:
      return request.defaultButton == 1 ? MessageBoxResult::No : MessageBoxResult::Yes;
    case MessageBoxButtons::YesNoCancel:
      return request.defaultButton == 2   ? MessageBoxResult::Cancel
             : request.defaultButton == 1 ? MessageBoxResult::No
                                          : MessageBoxResult::Yes;
  }
  return MessageBoxResult::Ok;
}

void NoClipboard::SetText(std::u16string_view /*text*/) { throw PlatformError(u"no clipboard"); }

void NoClipboard::Clear() { throw PlatformError(u"no clipboard"); }

std::u16string PosixShell::ProgramFilePath() {
  std::string buffer(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return {};
  buffer.resize(static_cast<std::size_t>(length));
  return Utf8ToUtf16(buffer);
}

namespace {

// Echo off while a secret is typed at the terminal, back on afterwards.
class QuietTerminal {
 public:
  QuietTerminal() {
    if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    active_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~QuietTerminal() {
    if (active_) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  QuietTerminal(const QuietTerminal&) = delete;
  QuietTerminal& operator=(const QuietTerminal&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

}  // namespace

std::optional<std::string> ReadSecretInputLine(std::u16string_view prompt) {
  const bool terminal = ::isatty(STDIN_FILENO) == 1;
  std::optional<QuietTerminal> quiet;
  if (terminal) {
    const std::string text = Utf16ToUtf8(prompt);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    quiet.emplace();
  }
  std::string line;
  line.reserve(256);  // a password never grows it: no copies left behind in freed memory
  bool any = false;
  for (;;) {
    char c = 0;
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    any = true;
    if (c == '\n') break;
    line.push_back(c);
  }
  if (terminal) {
    quiet.reset();
    std::fputs("\n", stderr);  // the line end typed was not shown
  }
  if (!any) return std::nullopt;
  return line;
}

}  // namespace zelvar::platform::posix
