#include "platform/sim/rewriting_append_files.h"

namespace zelvar::platform::sim {

namespace {

class RewritingAppendFile final : public IAppendFile {
 public:
  RewritingAppendFile(IFileSystem& files, std::u16string path, int& appends)
      : files_(files), path_(std::move(path)), appends_(appends) {}
  void Append(std::span<const std::uint8_t> bytes) override {
    ++appends_;
    std::vector<std::uint8_t> content = files_.FileExists(path_) ? files_.ReadFile(path_) : std::vector<std::uint8_t>();
    content.insert(content.end(), bytes.begin(), bytes.end());
    files_.WriteFile(path_, content);
  }

 private:
  IFileSystem& files_;
  std::u16string path_;
  int& appends_;
};

}  // namespace

std::unique_ptr<IAppendFile> RewritingAppendFiles::OpenForAppend(std::u16string_view path) {
  const std::u16string full = files_.ExpandPath(path);
  if (!files_.FileExists(full)) files_.WriteFile(full, {});
  return std::make_unique<RewritingAppendFile>(files_, full, appends_);
}

}  // namespace zelvar::platform::sim
