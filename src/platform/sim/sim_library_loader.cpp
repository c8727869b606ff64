#include "platform/sim/sim_library_loader.h"

#include <utility>

#include "base/text.h"

namespace zelvar::platform::sim {

namespace {

class SimLibrary : public IDynamicLibrary {
 public:
  SimLibrary(SimLibraryLoader::Exports exports, std::shared_ptr<int> loaded)
      : exports_(std::move(exports)), loaded_(std::move(loaded)) {
    ++*loaded_;
  }
  ~SimLibrary() override { --*loaded_; }
  SimLibrary(const SimLibrary&) = delete;
  SimLibrary& operator=(const SimLibrary&) = delete;

  LibraryProc Symbol(const char* name) override {
    const auto found = exports_.find(std::string_view(name));
    return found == exports_.end() ? nullptr : found->second;
  }

 private:
  SimLibraryLoader::Exports exports_;
  std::shared_ptr<int> loaded_;
};

}  // namespace

void SimLibraryLoader::AddLibrary(std::u16string path, Exports exports) {
  files_[std::move(path)] = File{true, std::move(exports)};
}

void SimLibraryLoader::AddFile(std::u16string path) { files_[std::move(path)] = File{}; }

bool SimLibraryLoader::FileExists(std::u16string_view path) { return files_.find(path) != files_.end(); }

std::unique_ptr<IDynamicLibrary> SimLibraryLoader::Load(std::u16string_view path) {
  loadRequests.emplace_back(path);
  const auto found = files_.find(path);
  if (found == files_.end() || !found->second.loadable) return nullptr;
  return std::make_unique<SimLibrary>(found->second.exports, loaded_);
}

std::string SimLibraryLoader::ToLibraryText(std::u16string_view text) { return Utf16ToUtf8(text); }

std::u16string SimLibraryLoader::FromLibraryText(std::string_view text) { return Utf8ToUtf16(text); }

std::string SimLibraryLoader::ToLibraryPath(std::u16string_view path) { return Utf16ToUtf8(path); }

}  // namespace zelvar::platform::sim
