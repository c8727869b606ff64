#include <cstdio>
#include <iterator>
#include <optional>
#include <string>

#include "base/rc4.h"
#include "base/text.h"
#include "platform/win32/win32_platform.h"

namespace zelvar::platform::win32 {
namespace {

// Echo off while a secret is typed at the console, back on afterwards.
class QuietConsole {
 public:
  QuietConsole(HANDLE input, DWORD mode) : input_(input), mode_(mode) {
    ::SetConsoleMode(input_, (mode_ | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~DWORD{ENABLE_ECHO_INPUT});
  }
  ~QuietConsole() { ::SetConsoleMode(input_, mode_); }
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;

 private:
  HANDLE input_;
  DWORD mode_;
};

void WriteError(std::u16string_view text) {
  const std::string bytes = Utf16ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

// The console gives UTF-16 whatever its code page: a Japanese password
// arrives as typed.
std::optional<std::string> ReadConsoleLine(HANDLE input, DWORD mode, std::u16string_view prompt) {
  WriteError(prompt);
  std::u16string line;
  line.reserve(256);  // a password never grows it: no copies left behind in freed memory
  bool ended = false;
  {
    const QuietConsole quiet(input, mode);
    wchar_t buffer[64];
    for (;;) {
      DWORD got = 0;
      if (!::ReadConsoleW(input, buffer, static_cast<DWORD>(std::size(buffer)), &got, nullptr) || got == 0) break;
      line.append(buffer, buffer + got);
      WipeSecret(buffer, sizeof buffer);
      const std::size_t end = line.find_first_of(u"\r\n");
      if (end != std::u16string::npos) {
        WipeSecret(line.data() + end, (line.size() - end) * sizeof(char16_t));
        line.resize(end);
        ended = true;
        break;
      }
    }
  }
  WriteError(u"\r\n");  // the line end typed was not shown
  if (line.empty() && !ended) return std::nullopt;
  std::string bytes = Utf16ToUtf8(line);
  WipeSecret(line.data(), line.size() * sizeof(char16_t));
  return bytes;
}

// A pipe or a file: the bytes as they come, up to the first line end.
std::optional<std::string> ReadByteLine(HANDLE input) {
  std::string line;
  line.reserve(256);
  bool any = false;
  for (;;) {
    char c = 0;
    DWORD got = 0;
    if (!::ReadFile(input, &c, 1, &got, nullptr) || got == 0) break;
    any = true;
    if (c == '\n') break;
    line.push_back(c);
  }
  if (!any) return std::nullopt;
  return line;
}

}  // namespace

std::optional<std::string> ReadSecretInputLine(std::u16string_view prompt) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return std::nullopt;
  DWORD mode = 0;
  if (::GetFileType(input) == FILE_TYPE_CHAR && ::GetConsoleMode(input, &mode))
    return ReadConsoleLine(input, mode, prompt);
  return ReadByteLine(input);
}

}  // namespace zelvar::platform::win32
