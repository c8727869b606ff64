#include "data/list_file_store.h"

#include <exception>

#include "base/error.h"
#include "base/text.h"
#include "common/messages.h"
#include "settings/cryption_service.h"

namespace zelvar {

namespace {

constexpr xml::WriteOptions kPlainLayout{xml::Layout::Indented, xml::Declaration::VersionFirst};
constexpr xml::WriteOptions kEncryptedLayout{xml::Layout::Compact, xml::Declaration::VersionFirst};

// The path without its extension: ".\excl.xml" -> ".\excl".
std::u16string WithoutExtension(std::u16string_view path) {
  const std::size_t separator = path.find_last_of(u"\\/:");
  const std::size_t nameStart = separator == std::u16string_view::npos ? 0 : separator + 1;
  const std::size_t dot = path.find_last_of(u'.');
  return std::u16string(dot != std::u16string_view::npos && dot > nameStart ? path.substr(0, dot) : path);
}

class DocumentContent final : public IDataFileContent {
 public:
  explicit DocumentContent(const xml::Element& document) : document_(document) {}
  std::vector<std::uint8_t> PlainBytes() const override { return xml::WriteToBytes(document_, kPlainLayout); }
  std::u16string EncryptedText() const override { return xml::WriteToText(document_, kEncryptedLayout); }

 private:
  const xml::Element& document_;
};

// The empty-list content as the file helpers write a text (every line ended
// by CR LF, so that FileLoadContent gives it back exactly), or encrypted as it is.
class EmptyListContent final : public IDataFileContent {
 public:
  std::vector<std::uint8_t> PlainBytes() const override {
    std::vector<std::uint8_t> bytes{0xFF, 0xFE};
    const std::vector<std::uint8_t> text = Utf16ToLeBytes(std::u16string(kEmptyListFileContent) + u"\r\n");
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
  }
  std::u16string EncryptedText() const override { return std::u16string(kEmptyListFileContent); }
};

}  // namespace

ListFileStore::ListFileStore(platform::Platform& platform, TCryptionService& cryption)
    : platform_(platform), cryption_(cryption), files_(platform, cryption) {}

xml::Element ListFileStore::Open(std::u16string_view path) {
  fileName_ = std::u16string(path);
  base_ = WithoutExtension(path);
  encFileName_ = base_ + std::u16string(kEncryptedFileExt);
  std::optional<xml::Element> document = files_.Read(base_);

  const bool encryptionOn = cryption_.InitCrypt();
  cryption_.DestroyCrypt();
  const std::u16string own = base_ + std::u16string(encryptionOn ? kEncryptedFileExt : kPlainFileExt);
  if (!platform_.Files().FileExists(own) && !files_.IsReadOnly(base_)) {
    try {
      if (document) {
        files_.Write(base_, DocumentContent(*document));
      } else {
        files_.Write(base_, EmptyListContent());
      }
    } catch (const std::exception&) {
      // Nothing is lost: the list is in memory, and every file that was
      // there still is. The next save tries again and reports.
    }
  }
  if (!document) return xml::Element{u"root"};
  return std::move(*document);
}

void ListFileStore::Write(const xml::Element& document) {
  switch (files_.Write(base_, DocumentContent(document))) {
    case DataFileWrite::Written:
      return;
    case DataFileWrite::ReadOnly:
      throw ZelvarError(std::u16string(msg::kListFileReadOnly) + platform_.Files().ExpandPath(fileName_));
    case DataFileWrite::NoFolder:
      throw ZelvarError(std::u16string(msg::kListFileNoFolder) + platform_.Files().ExpandPath(fileName_));
  }
}

bool ListFileStore::IsReadOnly() { return files_.IsReadOnly(base_); }

}  // namespace zelvar
