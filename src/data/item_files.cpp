#include "data/item_files.h"

#include <algorithm>
#include <bit>
#include <tuple>

#include "base/text.h"
#include "common/file_utils.h"
#include "settings/cryption_service.h"

namespace zelvar {

namespace {

constexpr std::u16string_view kRootName = u"root";
constexpr std::u16string_view kItemName = u"data";
constexpr std::u16string_view kFullDataName = u"zlv";
constexpr std::u16string_view kExtraInfoName = u"cmt";
constexpr std::u16string_view kHotKeyName = u"htk";
// The positions of U+0000 in the field of the same name without "nul".
constexpr std::u16string_view kFullDataNulName = u"zlvnul";
constexpr std::u16string_view kExtraInfoNulName = u"cmtnul";
constexpr std::u16string_view kHotKeyNulName = u"htknul";

// One element of an item, on its own: "<zlv>text</zlv>" or "<zlv/>".
constexpr xml::WriteOptions kFieldLayout{xml::Layout::Compact, xml::Declaration::None};

// The largest position a U+0000 list may name; texts never come near it.
constexpr std::size_t kMaxNulPosition = 0x7FFFFFFF;

// Gives the elements of one field to `add(name, text)`. The XML layer has no
// form for U+0000, so a text holding it goes without it, and the positions go
// into a second element. Positions count in the text as it reads back, where
// every line break is CR LF; normalising first (with U+0000 as an ordinary
// character) keeps CR, U+0000, LF two line breaks, as it was.
template <typename Add>
void ForField(std::u16string_view name, std::u16string_view nulName, std::u16string_view text, Add&& add) {
  if (text.find(u'\0') == std::u16string_view::npos) {
    add(name, text);
    return;
  }
  const std::u16string normal = NormalizeLineBreaksToCrLf(text);
  std::u16string kept;
  std::u16string positions;
  kept.reserve(normal.size());
  for (std::size_t i = 0; i < normal.size(); ++i) {
    if (normal[i] != u'\0') {
      kept.push_back(normal[i]);
      continue;
    }
    if (!positions.empty()) positions.push_back(u',');
    positions += ToU16(static_cast<long long>(i));
  }
  add(name, kept);
  add(nulName, positions);
}

using Texts = std::tuple<std::u16string_view, std::u16string_view, std::u16string_view>;

// The elements of one item, in their order in the file.
template <typename Add>
void ForFields(const Texts& texts, bool withHotKeys, Add&& add) {
  const auto& [fullData, extraInfo, hotKeyString] = texts;
  ForField(kFullDataName, kFullDataNulName, fullData, add);
  ForField(kExtraInfoName, kExtraInfoNulName, extraInfo, add);
  if (withHotKeys) ForField(kHotKeyName, kHotKeyNulName, hotKeyString, add);
}

// The U+0000 positions of a field, or nullopt when the list is not one this
// program writes (then the text is taken as it is).
std::optional<std::vector<std::size_t>> ParseNulPositions(std::u16string_view list, std::size_t textSize) {
  std::vector<std::size_t> positions;
  std::size_t value = 0;
  bool digits = false;
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i == list.size() || list[i] == u',') {
      // Ascending, and each one inside the text built so far.
      if (!digits || (!positions.empty() && value <= positions.back()) || value > textSize + positions.size())
        return std::nullopt;
      positions.push_back(value);
      value = 0;
      digits = false;
      continue;
    }
    const char16_t c = list[i];
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - u'0');
    if (value > kMaxNulPosition) return std::nullopt;
    digits = true;
  }
  return positions;
}

std::u16string TakeField(xml::Element& item, std::u16string_view name, std::u16string_view nulName) {
  xml::Element* field = item.FindChild(name);
  std::u16string text = field != nullptr ? std::move(field->text) : std::u16string();
  const xml::Element* nul = item.FindChild(nulName);
  if (nul == nullptr) return text;
  const auto positions = ParseNulPositions(nul->text, text.size());
  if (!positions) return text;
  std::u16string restored;
  restored.reserve(text.size() + positions->size());
  std::size_t from = 0;
  for (const std::size_t at : *positions) {
    const std::size_t take = at - restored.size();
    restored.append(text, from, take);
    from += take;
    // Written positions never split a CR LF: the text was normalised first.
    if (!restored.empty() && restored.back() == u'\r' && from < text.size() && text[from] == u'\n') return text;
    restored.push_back(u'\0');
  }
  restored.append(text, from, std::u16string::npos);
  return restored;
}

// Releases the prepared cipher on every way out.
class CryptScope {
 public:
  explicit CryptScope(TCryptionService& cryption) : cryption_(cryption) {}
  ~CryptScope() { cryption_.DestroyCrypt(); }
  CryptScope(const CryptScope&) = delete;
  CryptScope& operator=(const CryptScope&) = delete;

 private:
  TCryptionService& cryption_;
};

std::u16string Number3(std::size_t value) {
  std::u16string text = ToU16(static_cast<long long>(value));
  if (text.size() < 3) text.insert(0, 3 - text.size(), u'0');
  return text;
}

}  // namespace

// ---- The document --------------------------------------------------------------

namespace {

xml::Element ItemElement(const Texts& texts, bool withHotKeys) {
  xml::Element item{std::u16string(kItemName)};
  ForFields(texts, withHotKeys, [&](std::u16string_view name, std::u16string_view text) {
    item.AddChild(std::u16string(name), std::u16string(text));
  });
  return item;
}

// `at(i)` gives the texts of item i, index 0 = top item.
template <typename At>
xml::Element BuildItemDocument(std::size_t count, bool withHotKeys, At&& at) {
  xml::Element root{std::u16string(kRootName)};
  root.children.reserve(count);
  // Oldest first: reading inserts each at the top and so restores the order.
  for (std::size_t i = count; i-- > 0;) root.children.push_back(ItemElement(at(i), withHotKeys));
  return root;
}

// The document's text as the XML layer lays out ItemDocument, one piece per
// item: the layer escapes each element, the frame around them is fixed (an
// item always has children, and the writer indents by two spaces a level).
template <typename At>
std::vector<std::u16string> ItemFilePieces(std::size_t count, bool withHotKeys, bool indented, At&& at) {
  const std::u16string_view lineEnd = indented ? u"\n" : u"";
  std::vector<std::u16string> pieces;
  pieces.reserve(count + 2);
  const xml::Element emptyRoot{std::u16string(kRootName)};
  std::u16string head = xml::WriteToText(emptyRoot, indented ? kPlainItemFileLayout : kEncryptedItemFileLayout);
  if (count == 0) {
    pieces.push_back(std::move(head));  // "<root/>"
    return pieces;
  }
  head.resize(head.rfind(u"<root/>"));
  head.append(u"<root>").append(lineEnd);
  pieces.push_back(std::move(head));
  // Reused: a piece keeps only the room it needs, an element is written alone.
  std::u16string piece;
  xml::Element field;
  for (std::size_t i = count; i-- > 0;) {
    piece.assign(indented ? u"  <data>\n" : u"<data>");
    ForFields(at(i), withHotKeys, [&](std::u16string_view name, std::u16string_view text) {
      field.name.assign(name);
      field.text.assign(text);
      if (indented) piece.append(u"    ");
      piece.append(xml::WriteToText(field, kFieldLayout)).append(lineEnd);
    });
    piece.append(indented ? u"  </data>\n" : u"</data>");
    pieces.emplace_back(piece);
  }
  pieces.push_back(std::u16string(u"</root>").append(lineEnd));
  return pieces;
}

std::size_t Units(const std::vector<std::u16string>& pieces) {
  std::size_t units = 0;
  for (const std::u16string& piece : pieces) units += piece.size();
  return units;
}

// The pieces go into one buffer of the exact size, each freed once copied: a
// save holds the list, the file's text and little more.
template <typename At>
std::vector<std::uint8_t> PlainBytes(std::size_t count, bool withHotKeys, At&& at) {
  std::vector<std::u16string> pieces = ItemFilePieces(count, withHotKeys, true, at);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(2 + 2 * Units(pieces));
  bytes.push_back(0xFF);
  bytes.push_back(0xFE);
  for (std::u16string& piece : pieces) {
    if constexpr (std::endian::native == std::endian::little) {
      const auto* first = reinterpret_cast<const std::uint8_t*>(piece.data());
      bytes.insert(bytes.end(), first, first + 2 * piece.size());
    } else {
      for (const char16_t unit : piece) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
      }
    }
    std::u16string().swap(piece);
  }
  return bytes;
}

template <typename At>
std::u16string CompactText(std::size_t count, bool withHotKeys, At&& at) {
  std::vector<std::u16string> pieces = ItemFilePieces(count, withHotKeys, false, at);
  std::u16string text;
  text.reserve(Units(pieces));
  for (std::u16string& piece : pieces) {
    text.append(piece);
    std::u16string().swap(piece);
  }
  return text;
}

auto ListTexts(ItemSpan list) {
  return [list](std::size_t i) {
    const TMainDataDto& dto = *list[i];
    return Texts{dto.fullData(), dto.extraInfo, dto.hotKeyString};
  };
}

auto RecordTexts(std::span<const ItemRecord> items) {
  return [items](std::size_t i) { return Texts{items[i].fullData, items[i].extraInfo, items[i].hotKeyString}; };
}

auto SnapshotTexts(const ItemSnapshot& snapshot) {
  return [&snapshot](std::size_t i) {
    const ItemSnapshot::Item& item = snapshot.items[i];
    return Texts{*item.fullData, item.extraInfo, item.hotKeyString};
  };
}

}  // namespace

xml::Element ItemDocument(ItemSpan list, bool withHotKeys) {
  return BuildItemDocument(list.size(), withHotKeys, ListTexts(list));
}

xml::Element ItemDocument(std::span<const ItemRecord> items, bool withHotKeys) {
  return BuildItemDocument(items.size(), withHotKeys, RecordTexts(items));
}

std::vector<std::uint8_t> PlainItemFileBytes(ItemSpan list, bool withHotKeys) {
  return PlainBytes(list.size(), withHotKeys, ListTexts(list));
}

std::vector<std::uint8_t> PlainItemFileBytes(std::span<const ItemRecord> items, bool withHotKeys) {
  return PlainBytes(items.size(), withHotKeys, RecordTexts(items));
}

std::u16string EncryptedItemFileText(ItemSpan list, bool withHotKeys) {
  return CompactText(list.size(), withHotKeys, ListTexts(list));
}

std::u16string EncryptedItemFileText(std::span<const ItemRecord> items, bool withHotKeys) {
  return CompactText(items.size(), withHotKeys, RecordTexts(items));
}

std::vector<std::uint8_t> PlainItemFileBytes(const ItemSnapshot& snapshot, bool withHotKeys) {
  return PlainBytes(snapshot.items.size(), withHotKeys, SnapshotTexts(snapshot));
}

std::u16string EncryptedItemFileText(const ItemSnapshot& snapshot, bool withHotKeys) {
  return CompactText(snapshot.items.size(), withHotKeys, SnapshotTexts(snapshot));
}

std::vector<ItemRecord> TakeItems(xml::Element& root, bool withHotKeys) {
  std::vector<ItemRecord> items;
  items.reserve(root.children.size());
  for (auto child = root.children.rbegin(); child != root.children.rend(); ++child) {
    if (child->name != kItemName) continue;
    ItemRecord& item = items.emplace_back();
    item.fullData = TakeField(*child, kFullDataName, kFullDataNulName);
    item.extraInfo = TakeField(*child, kExtraInfoName, kExtraInfoNulName);
    if (withHotKeys) item.hotKeyString = TakeField(*child, kHotKeyName, kHotKeyNulName);
  }
  return items;
}

std::optional<std::vector<ItemRecord>> ItemsOfText(std::u16string_view text, bool withHotKeys) {
  std::optional<xml::Element> document = DocumentOfText(text);
  if (!document) return std::nullopt;
  return TakeItems(*document, withHotKeys);
}

std::optional<std::vector<ItemRecord>> ItemsOfPlainFile(std::span<const std::uint8_t> bytes, bool withHotKeys) {
  std::optional<xml::Element> document = DocumentOfPlainFile(bytes);
  if (!document) return std::nullopt;
  return TakeItems(*document, withHotKeys);
}

std::optional<std::vector<ItemRecord>> ItemsOfEncryptedFile(std::span<const std::uint8_t> bytes,
                                                            std::u16string_view passphrase, bool encOld,
                                                            bool withHotKeys) {
  std::optional<xml::Element> document = DocumentOfEncryptedFile(bytes, passphrase, encOld);
  if (!document) return std::nullopt;
  return TakeItems(*document, withHotKeys);
}

// ---- The files of a store ------------------------------------------------------

namespace {

// A list as its file holds it, built for the form being written only.
class ItemFileContent final : public IDataFileContent {
 public:
  ItemFileContent(ItemSpan list, bool withHotKeys) : list_(list), withHotKeys_(withHotKeys) {}
  std::vector<std::uint8_t> PlainBytes() const override { return PlainItemFileBytes(list_, withHotKeys_); }
  std::u16string EncryptedText() const override { return EncryptedItemFileText(list_, withHotKeys_); }

 private:
  ItemSpan list_;
  bool withHotKeys_;
};

}  // namespace

ItemFiles::ItemFiles(platform::Platform& platform, TCryptionService& cryption)
    : platform_(platform), cryption_(cryption), files_(platform, cryption) {}

std::optional<std::vector<ItemRecord>> ItemFiles::Read(std::u16string_view folder, std::u16string_view name,
                                                       bool withHotKeys) {
  std::optional<xml::Element> document = files_.Read(std::u16string(folder) + std::u16string(name));
  if (!document) return std::nullopt;
  return TakeItems(*document, withHotKeys);
}

bool ItemFiles::Write(ItemSpan list, std::u16string_view folder, std::u16string_view name, bool withHotKeys) {
  return files_.Write(std::u16string(folder) + std::u16string(name), ItemFileContent(list, withHotKeys)) ==
         DataFileWrite::Written;
}

bool ItemFiles::WritesBlocked(std::u16string_view folder, std::u16string_view name) {
  return files_.IsReadOnly(std::u16string(folder) + std::u16string(name));
}

bool ItemFiles::PrepareWrite(std::u16string_view folder, std::u16string_view name) {
  return files_.PrepareWrite(std::u16string(folder) + std::u16string(name)) == DataFileWrite::Written;
}

std::vector<ItemRecord> ItemFiles::ReadLegacy(std::u16string_view folder, std::u16string_view name) {
  std::vector<ItemRecord> items;
  if (folder.empty()) return items;
  const std::u16string dir(folder);
  const std::u16string base = dir + std::u16string(name);
  for (const std::u16string_view ext : {kTemporaryFileExt, kPlainFileExt, kEncryptedFileExt})
    files_.DeleteIfPresent(base + std::u16string(ext));

  const bool encryptionOn = cryption_.InitCrypt();
  const CryptScope scope(cryption_);
  const std::u16string ext = encryptionOn ? u".dat" : u".txt";
  const std::u16string otherExt = encryptionOn ? u".txt" : u".dat";
  DeleteFileEx(platform_, dir + u"zlv_???" + otherExt);
  DeleteFileEx(platform_, dir + u"cmt_???" + otherExt);

  std::vector<std::u16string> texts;
  GetFileList(platform_, dir + u"zlv_???" + ext, texts);
  std::sort(texts.begin(), texts.end(),
            [](const std::u16string& a, const std::u16string& b) { return AsciiLower(a) < AsciiLower(b); });
  auto load = [&](const std::u16string& path) {
    return encryptionOn ? cryption_.DecInputFile(path) : FileLoadContent(platform_, path);
  };
  items.reserve(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The memo goes by the text file's place in the sorted list, not by the
    // number in its name.
    ItemRecord& item = items.emplace_back();
    item.fullData = load(texts[i]);
    std::u16string memo = dir + u"cmt_";
    memo += Number3(i);
    memo += ext;
    item.extraInfo = load(memo);
  }
  return items;
}

void ItemFiles::DeleteLegacyFiles(std::u16string_view folder) {
  const std::u16string dir(folder);
  for (const std::u16string_view pattern : {u"zlv_???.txt", u"zlv_???.dat", u"cmt_???.txt", u"cmt_???.dat"})
    DeleteFileEx(platform_, dir + std::u16string(pattern));
}

}  // namespace zelvar
