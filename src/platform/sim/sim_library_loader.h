#pragma once
// Run-time libraries for tests on the simulated platform: a test says which
// files exist, which of them load and what they export (functions of the test
// itself), and can then see what was loaded and whether it was unloaded again.
// Paths are compared as given. Library text is UTF-8.
//
// Tests that need a real library (the romaji library) use PosixLibraryLoader.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zelvar::platform::sim {

class SimLibraryLoader : public ILibraryLoader {
 public:
  using Exports = std::map<std::string, LibraryProc, std::less<>>;

  // A file that loads and offers these exports.
  void AddLibrary(std::u16string path, Exports exports);
  // A file that exists but does not load as a library: a data file, or a
  // broken or foreign library.
  void AddFile(std::u16string path);

  bool FileExists(std::u16string_view path) override;
  std::unique_ptr<IDynamicLibrary> Load(std::u16string_view path) override;
  std::string ToLibraryText(std::u16string_view text) override;
  std::u16string FromLibraryText(std::string_view text) override;
  std::string ToLibraryPath(std::u16string_view path) override;

  // Libraries loaded and not yet unloaded.
  int LoadedCount() const { return *loaded_; }
  // Every path Load was asked for, in order.
  std::vector<std::u16string> loadRequests;

 private:
  struct File {
    bool loadable = false;
    Exports exports;
  };
  std::map<std::u16string, File, std::less<>> files_;
  std::shared_ptr<int> loaded_ = std::make_shared<int>(0);
};

}  // namespace zelvar::platform::sim
