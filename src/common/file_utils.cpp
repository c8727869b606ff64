#include "common/file_utils.h"

#include <functional>

#include "base/text.h"
#include "common/messages.h"

namespace zelvar {

namespace {

// Runs `body`, giving any error it raises the function's prefix.
template <typename F>
auto WithPrefix(std::u16string_view prefix, F&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const std::exception& e) {
    throw ZelvarError(std::u16string(prefix) + ErrorText(e));
  }
}

// Tries `attempt` up to 11 times, 50 ms apart; rethrows the last failure.
template <typename F>
auto Retry(platform::Platform& platform, F&& attempt) -> decltype(attempt()) {
  for (int i = 1;; ++i) {
    try {
      return attempt();
    } catch (const std::exception&) {
      if (i >= kFileAttempts) throw;
    }
    platform.Clock().Sleep(kFileRetryMs);
  }
}

std::u16string DecodeFileText(platform::Platform& platform, const std::vector<std::uint8_t>& bytes) {
  const auto* d = bytes.data();
  const auto n = bytes.size();
  if (n >= 2 && d[0] == 0xFF && d[1] == 0xFE) return LeBytesToUtf16(d + 2, n - 2);
  if (n >= 2 && d[0] == 0xFE && d[1] == 0xFF) {
    std::u16string out((n - 2) / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char16_t>((d[2 + 2 * i] << 8) | d[3 + 2 * i]);
    return out;
  }
  if (n >= 3 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF)
    return Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(d + 3), n - 3));
  return platform.CodePage().FromSystemCodePage(std::string_view(reinterpret_cast<const char*>(d), n));
}

// Where a pattern's matches are listed, and how a match is named: a pattern
// that names no folder means the current folder, and its matches keep the
// bare name, which every file operation resolves against that folder.
struct PatternFolder {
  std::u16string listed;
  std::u16string prefix;
};

PatternFolder FolderOfPattern(platform::IFileSystem& files, std::u16string_view pattern) {
  const auto dir = ExtractFileDir(pattern);
  if (dir.empty()) return {files.CurrentDirectory(), u""};
  return {dir, dir + u"\\"};
}

}  // namespace

std::u16string ExtractFileDir(std::u16string_view path) {
  const auto pos = path.find_last_of(u"\\/:");
  if (pos == std::u16string_view::npos) return u"";
  if (path[pos] == u':') return std::u16string(path.substr(0, pos + 1));
  if (pos == 2 && path[1] == u':') return std::u16string(path.substr(0, 3));
  return std::u16string(path.substr(0, pos));
}

std::u16string ExtractFileName(std::u16string_view path) {
  const auto pos = path.find_last_of(u"\\/:");
  return std::u16string(pos == std::u16string_view::npos ? path : path.substr(pos + 1));
}

bool FileWriteContent(platform::Platform& platform, std::u16string_view fileName, std::u16string_view text, bool asIs) {
  return WithPrefix(msg::kFileWriteContentErr, [&] {
    auto& files = platform.Files();
    const auto dir = ExtractFileDir(fileName);
    if (!dir.empty() && !files.DirectoryExists(dir)) {
      try {
        files.CreateDirectories(dir);
      } catch (const std::exception&) {
        return false;
      }
    }
    // Every line, the last one included, ends with CR LF; a break that already
    // ends the text does not start another line.
    std::u16string content = NormalizeLineBreaksToCrLf(text);
    if (!asIs) content += u"\r\n";
    if (!content.empty() && !EndsWith(content, u"\r\n")) content += u"\r\n";
    std::vector<std::uint8_t> bytes{0xFF, 0xFE};
    const auto body = Utf16ToLeBytes(content);
    bytes.insert(bytes.end(), body.begin(), body.end());
    try {
      Retry(platform, [&] { files.WriteFile(fileName, bytes); });
    } catch (const std::exception&) {
      return false;
    }
    return true;
  });
}

std::u16string FileLoadContent(platform::Platform& platform, std::u16string_view fileName) {
  return WithPrefix(msg::kFileLoadContentErr, [&]() -> std::u16string {
    auto& files = platform.Files();
    if (!files.FileExists(fileName)) return u"";
    std::vector<std::uint8_t> bytes;
    try {
      bytes = Retry(platform, [&] { return files.ReadFile(fileName); });
    } catch (const std::exception&) {
      throw ZelvarError(std::u16string(msg::kFileLoadContentErr) + std::u16string(msg::kFileLoadFailed) + u"[" +
                        std::u16string(fileName) + u"]");
    }
    std::u16string text = NormalizeLineBreaksToCrLf(DecodeFileText(platform, bytes));
    if (EndsWith(text, u"\r\n")) text.resize(text.size() - 2);
    return text;
  });
}

bool DeleteFileEx(platform::Platform& platform, std::u16string_view pattern) {
  return WithPrefix(msg::kDeleteFileExErr, [&] {
    auto& files = platform.Files();
    const PatternFolder folder = FolderOfPattern(files, pattern);
    const auto entries = files.List(folder.listed, ExtractFileName(pattern));
    if (!entries) return false;
    for (const auto& entry : *entries) {
      if (entry.isDirectory) continue;
      const auto path = folder.prefix + entry.name;
      try {
        Retry(platform, [&] { files.DeleteFile(path); });
      } catch (const std::exception&) {
        return false;
      }
    }
    return true;
  });
}

bool GetFileList(platform::Platform& platform, std::u16string_view pattern, std::vector<std::u16string>& list) {
  return WithPrefix(msg::kGetFileListErr, [&] {
    auto& files = platform.Files();
    const PatternFolder folder = FolderOfPattern(files, pattern);
    const auto entries = files.List(folder.listed, ExtractFileName(pattern));
    if (!entries) return false;
    for (const auto& entry : *entries)
      if (!entry.isDirectory) list.push_back(folder.prefix + entry.name);
    return true;
  });
}

bool GetFolderList(platform::Platform& platform, std::u16string_view folder, std::vector<std::u16string>& list) {
  return WithPrefix(msg::kGetFolderListErr, [&] {
    const auto entries = platform.Files().List(folder, u"*");
    if (!entries) return false;
    for (const auto& entry : *entries)
      if (entry.isDirectory && entry.name != u"." && entry.name != u"..")
        list.push_back(std::u16string(folder) + entry.name + u"\\");
    return true;
  });
}

void DeleteDirectory(platform::Platform& platform, std::u16string_view folder) {
  WithPrefix(msg::kDeleteDirectoryErr, [&] {
    if (platform.Files().DirectoryExists(folder)) platform.Files().DeleteTree(folder);
  });
}

void FolToFolCopy(platform::Platform& platform, std::u16string_view source, std::u16string_view destination,
                  bool move) {
  WithPrefix(msg::kFolToFolCopyErr, [&] {
    auto& files = platform.Files();
    if (!files.DirectoryExists(source)) throw ZelvarError(std::u16string(msg::kCopySourceMissing));
    if (!files.DirectoryExists(destination)) throw ZelvarError(std::u16string(msg::kCopyDestinationMissing));
    if (!files.CopyFolderContents(source, destination, move)) throw ZelvarError(std::u16string(msg::kCopyFailed));
  });
}

void run_program(platform::Platform& platform, std::u16string_view path) { platform.Shell().Open(path); }

}  // namespace zelvar
