#pragma once
// Appending on Linux's own file system, for the native tools and benchmarks:
// write(2) at the end (O_APPEND); fsync(2) on a thread of the file's own.

#include "platform/platform.h"

namespace zelvar::platform::posix {

class PosixAppendFiles final : public IAppendFiles {
 public:
  // Relative paths are taken as `files` takes them.
  explicit PosixAppendFiles(IFileSystem& files) : files_(files) {}
  std::unique_ptr<IAppendFile> OpenForAppend(std::u16string_view path) override;

 private:
  IFileSystem& files_;
};

}  // namespace zelvar::platform::posix
