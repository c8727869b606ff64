#pragma once
// The real dynamic loader of Linux (dlopen), for the native tests that run the
// program's bindings against real libraries, such as Debian's romaji library.
// It lives with the test platform because it is never part of Zelvar.exe; it
// does not pretend anything: files are real files, libraries are really loaded.
//
// Paths: the program writes "\" between folders; this loader turns every "\"
// into "/" so a program folder given as "/tmp/x" and a name "dict\migemo-dict"
// meet as "/tmp/x/dict/migemo-dict". Library text is UTF-8.

#include "platform/platform.h"

namespace zelvar::platform::sim {

class PosixLibraryLoader : public ILibraryLoader {
 public:
  bool FileExists(std::u16string_view path) override;
  std::unique_ptr<IDynamicLibrary> Load(std::u16string_view path) override;
  std::string ToLibraryText(std::u16string_view text) override;
  std::u16string FromLibraryText(std::string_view text) override;
  std::string ToLibraryPath(std::u16string_view path) override;
};

}  // namespace zelvar::platform::sim
