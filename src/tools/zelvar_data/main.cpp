// zelvar-data: reads the program's item files on the real file system of the
// system it runs on; see data/data_tool.h for the commands.

#include <cstdio>
#include <string>
#include <vector>

#include "common/messages.h"
#include "data/data_tool.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "platform/win32/system_library.h"
#include "platform/win32/win32_platform.h"
#else
#include "base/text.h"
#include "platform/posix/posix_platform.h"
#endif

namespace {

int Finish(const zelvar::DataToolResult& result) {
  std::fwrite(result.out.data(), 1, result.out.size(), stdout);
  std::fwrite(result.err.data(), 1, result.err.size(), stderr);
  std::fflush(stdout);
  std::fflush(stderr);
  return result.exitCode;
}

}  // namespace

#ifdef _WIN32

// The output is UTF-8 bytes as they are: no LF to CR LF translation.
int wmain(int argc, wchar_t** argv) {
  // Before anything loads a library by name: never from the tool's own folder.
  zelvar::platform::win32::RestrictLibrarySearch();
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  ::SetConsoleOutputCP(CP_UTF8);
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) {
    const std::wstring argument(argv[i]);
    arguments.emplace_back(argument.begin(), argument.end());
  }
  zelvar::platform::win32::Win32Platform platform;
  return Finish(zelvar::RunDataTool(platform, std::move(arguments), [] {
    return zelvar::platform::win32::ReadSecretInputLine(zelvar::msg::kDataToolPasswordPrompt);
  }));
}

#else

int main(int argc, char** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(zelvar::Utf8ToUtf16(argv[i]));
  zelvar::platform::posix::PosixPlatform platform;
  return Finish(zelvar::RunDataTool(platform, std::move(arguments), [] {
    return zelvar::platform::posix::ReadSecretInputLine(zelvar::msg::kDataToolPasswordPrompt);
  }));
}

#endif
