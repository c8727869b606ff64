#pragma once
// Appending on Windows: WriteFile at the file's end; FlushFileBuffers on a
// thread of the file's own.

#include "platform/platform.h"

namespace zelvar::platform::win32 {

class Win32AppendFiles final : public IAppendFiles {
 public:
  std::unique_ptr<IAppendFile> OpenForAppend(std::u16string_view path) override;
};

}  // namespace zelvar::platform::win32
