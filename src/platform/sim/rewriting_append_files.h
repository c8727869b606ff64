#pragma once
// Appending for a file system that can only write whole files (the simulated
// one, or a test's wrapper around it): each Append reads the file and writes
// it back longer. So the simulated disk's write failures apply to appends as
// they are: a failed write appends nothing, a partial write keeps the old
// bytes and the first part of the new ones, as a torn append does.

#include "platform/platform.h"

namespace zelvar::platform::sim {

class RewritingAppendFiles final : public IAppendFiles {
 public:
  explicit RewritingAppendFiles(IFileSystem& files) : files_(files) {}
  std::unique_ptr<IAppendFile> OpenForAppend(std::u16string_view path) override;
  // How many appends were made through this object, failed ones included.
  int Appends() const { return appends_; }

 private:
  IFileSystem& files_;
  int appends_ = 0;
};

}  // namespace zelvar::platform::sim
