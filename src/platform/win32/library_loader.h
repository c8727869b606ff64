#pragma once
// Run-time libraries on Windows: LoadLibraryExW by full path, GetProcAddress,
// FreeLibrary. Library text is the system's ANSI code page (932 on a Japanese
// system), which is what C libraries built for Windows take in their narrow
// char* parameters, file paths included.

#include "platform/platform.h"

namespace zelvar::platform::win32 {

class Win32LibraryLoader final : public ILibraryLoader {
 public:
  bool FileExists(std::u16string_view path) override;
  // The library's own dependencies are looked for in its folder and the
  // system folder only, and the system shows no error dialog when the file is
  // broken or a dependency is missing: the caller reports the failure itself.
  std::unique_ptr<IDynamicLibrary> Load(std::u16string_view path) override;
  std::string ToLibraryText(std::u16string_view text) override;
  std::u16string FromLibraryText(std::string_view text) override;
  std::string ToLibraryPath(std::u16string_view path) override;
};

}  // namespace zelvar::platform::win32
