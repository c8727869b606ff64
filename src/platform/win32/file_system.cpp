#include <algorithm>
#include <limits>

#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"

namespace zelvar::platform::win32 {
namespace {

constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;

DWORD Attributes(std::u16string_view path) {
  if (path.empty()) return kNoAttributes;
  return ::GetFileAttributesW(ToWide(path).c_str());
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name) {
  std::u16string joined(folder);
  if (!joined.empty() && !IsSeparator(joined.back())) joined += u'\\';
  joined += name;
  return joined;
}

// "C:\data\ch\" -> "C:\data\ch"; a root keeps its separator. The shell's
// operations do not take a folder with a final separator as that folder.
std::u16string WithoutFinalSeparator(std::u16string path) {
  while (path.size() > 1 && IsSeparator(path.back()) && path[path.size() - 2] != u':') path.pop_back();
  return path;
}

// The shell's file operations take lists of NUL-terminated paths ended by a
// second NUL; std::wstring keeps the inner NULs.
std::wstring ShellPathList(std::u16string_view path) {
  std::wstring list = ToWide(path);
  list.push_back(L'\0');
  list.push_back(L'\0');
  return list;
}

// SHFileOperationW reports some failures with its own historical codes (0x71 to
// 0x88, 0x402, 0x10000 and up) instead of Win32 error codes; shown as they are
// they would get unrelated system texts. Everything else is a Win32 code already.
DWORD ShellOperationError(int result) {
  switch (result) {
    case 0x75:  // operation cancelled
      return ERROR_CANCELLED;
    case 0x78:  // access to the source denied
      return ERROR_ACCESS_DENIED;
    case 0x7C:  // a source does not exist
      return ERROR_FILE_NOT_FOUND;
    case 0x79:  // path too deep
    case 0x81:  // file name too long
      return ERROR_FILENAME_EXCED_RANGE;
    case 0x82:  // destination or source on read-only media
    case 0x83:
    case 0x84:
    case 0x86:
    case 0x87:
    case 0x88:
      return ERROR_WRITE_PROTECT;
    case 0x85:  // file too large for the destination
      return ERROR_FILE_TOO_LARGE;
    case 0x402:  // "unknown", in practice a source or destination path that does not exist
      return ERROR_PATH_NOT_FOUND;
    default:
      if ((result >= 0x71 && result <= 0x80) || result >= 0x10000) return ERROR_INVALID_PARAMETER;
      return static_cast<DWORD>(result);
  }
}

struct ShellOperationResult {
  int code = 0;
  bool aborted = false;
  bool ok() const { return code == 0 && !aborted; }
};

ShellOperationResult RunShellOperation(UINT operation, const std::wstring& from, const std::wstring* to) {
  SHFILEOPSTRUCTW op{};
  op.wFunc = operation;
  op.pFrom = from.c_str();
  op.pTo = to != nullptr ? to->c_str() : nullptr;
  // Never the recycle bin, never a window: these run unattended.
  op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT | FOF_NOCONFIRMMKDIR;
  ShellOperationResult result;
  result.code = ::SHFileOperationW(&op);
  result.aborted = op.fAnyOperationsAborted != FALSE;
  return result;
}

}  // namespace

std::u16string Win32FileSystem::CurrentDirectory() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) ThrowLastError();
    if (length < buffer.size()) return FromWide(std::wstring_view(buffer.data(), length));
    buffer.resize(length);  // length is the size needed, terminator included
  }
}

void Win32FileSystem::SetCurrentDirectory(std::u16string_view path) {
  if (!::SetCurrentDirectoryW(ToWide(path).c_str())) ThrowLastError();
}

std::u16string Win32FileSystem::ExpandPath(std::u16string_view path) {
  if (path.empty()) return {};
  const std::wstring wide = ToWide(path);
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return {};
    if (length < buffer.size()) return FromWide(std::wstring_view(buffer.data(), length));
    buffer.resize(length);
  }
}

bool Win32FileSystem::FileExists(std::u16string_view path) {
  const DWORD attributes = Attributes(path);
  return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Win32FileSystem::DirectoryExists(std::u16string_view path) {
  const DWORD attributes = Attributes(path);
  return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

UniqueHandle OpenFileForReading(std::u16string_view path) {
  // Sharing everything: moving the file (a save putting its ".tmp" in place,
  // a damaged file set aside) or deleting it must not fail because the file
  // is being read at that moment.
  UniqueHandle file(::CreateFileW(ToWide(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) ThrowLastError();
  return file;
}

std::vector<std::uint8_t> Win32FileSystem::ReadFile(std::u16string_view path) {
  const UniqueHandle file = OpenFileForReading(path);
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) ThrowLastError();
  if (static_cast<unsigned long long>(size.QuadPart) > std::numeric_limits<std::size_t>::max() / 2) {
    ThrowSystemError(ERROR_FILE_TOO_LARGE);
  }
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < data.size()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(file.get(), data.data() + done, want, &got, nullptr)) ThrowLastError();
    if (got == 0) break;  // the file became shorter since its size was taken
    done += got;
  }
  data.resize(done);
  return data;
}

void Win32FileSystem::WriteFile(std::u16string_view path, const std::vector<std::uint8_t>& data) {
  const UniqueHandle file(::CreateFileW(ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) ThrowLastError();
  std::size_t done = 0;
  while (done < data.size()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file.get(), data.data() + done, want, &written, nullptr)) ThrowLastError();
    done += written;
  }
  // On disk before anyone replaces a final file with this one: after a power cut
  // the replaced file must hold the new bytes, not nothing.
  if (!::FlushFileBuffers(file.get())) ThrowLastError();
}

void Win32FileSystem::DeleteFile(std::u16string_view path) {
  if (!::DeleteFileW(ToWide(path).c_str())) ThrowLastError();
}

void Win32FileSystem::ReplaceFile(std::u16string_view from, std::u16string_view to) {
  if (!::MoveFileExW(ToWide(from).c_str(), ToWide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ThrowLastError();
  }
}

void Win32FileSystem::CreateDirectories(std::u16string_view path) {
  const std::u16string full = ExpandPath(path);
  if (full.empty()) ThrowSystemError(ERROR_INVALID_NAME);
  if (DirectoryExists(full)) return;

  // Every level below the root ("C:\" or "\\server\share\"), from the top down.
  const std::wstring wide = ToWide(full);
  const wchar_t* afterRoot = ::PathSkipRootW(wide.c_str());
  std::size_t position = afterRoot != nullptr ? static_cast<std::size_t>(afterRoot - wide.c_str()) : 0;
  while (position <= full.size()) {
    std::size_t end = position;
    while (end < full.size() && !IsSeparator(full[end])) ++end;
    if (end > position) {
      const std::u16string level = full.substr(0, end);
      if (!DirectoryExists(level) && !::CreateDirectoryW(ToWide(level).c_str(), nullptr)) {
        const DWORD error = ::GetLastError();
        // Someone else may have made it in the meantime; a file of that name is an error.
        if (error != ERROR_ALREADY_EXISTS || !DirectoryExists(level)) ThrowSystemError(error);
      }
    }
    position = end + 1;
  }
}

std::optional<std::int64_t> Win32FileSystem::LastWriteTime(std::u16string_view path) {
  if (path.empty()) return std::nullopt;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(ToWide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
  const std::uint64_t time =
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  return static_cast<std::int64_t>(time);
}

std::optional<std::vector<DirEntry>> Win32FileSystem::List(std::u16string_view folder, std::u16string_view pattern) {
  if (!DirectoryExists(folder)) return std::nullopt;
  std::vector<DirEntry> entries;
  WIN32_FIND_DATAW found{};
  const UniqueFindHandle find(::FindFirstFileExW(ToWide(JoinPath(folder, pattern)).c_str(), FindExInfoBasic, &found,
                                                 FindExSearchNameMatch, nullptr, 0));
  if (!find) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) return entries;
    ThrowSystemError(error);
  }
  do {
    const std::u16string name = FromWideBuffer(found.cFileName, MAX_PATH);
    if (name == u"." || name == u"..") continue;
    entries.push_back(DirEntry{name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (::FindNextFileW(find.get(), &found));
  const DWORD error = ::GetLastError();
  if (error != ERROR_NO_MORE_FILES) ThrowSystemError(error);
  return entries;
}

void Win32FileSystem::DeleteTree(std::u16string_view folder) {
  // The shell's operations need full paths; a relative one is resolved against
  // whatever the shell considers current.
  const std::u16string full = WithoutFinalSeparator(ExpandPath(folder));
  if (full.empty()) ThrowSystemError(ERROR_INVALID_NAME);
  const ShellOperationResult result = RunShellOperation(FO_DELETE, ShellPathList(full), nullptr);
  if (result.code != 0) ThrowSystemError(ShellOperationError(result.code));
  if (result.aborted) ThrowSystemError(ERROR_CANCELLED);
}

bool Win32FileSystem::CopyFolderContents(std::u16string_view source, std::u16string_view destination, bool move) {
  const std::u16string from = ExpandPath(source);
  const std::u16string to = WithoutFinalSeparator(ExpandPath(destination));
  if (from.empty() || to.empty()) return false;
  // Not every shell reports a source folder that is not there (Wine's counts
  // the empty match as success), so it is checked here.
  if (!DirectoryExists(from)) return false;
  const std::wstring toList = ShellPathList(to);
  return RunShellOperation(move ? FO_MOVE : FO_COPY, ShellPathList(JoinPath(from, u"*.*")), &toList).ok();
}

}  // namespace zelvar::platform::win32
