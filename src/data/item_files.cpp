#include "data/item_files.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <tuple>

#include "base/date_time.h"
#include "base/error.h"
#include "base/rc4.h"
#include "base/text.h"
#include "common/file_utils.h"
#include "common/message_boxes.h"
#include "common/messages.h"
#include "settings/cryption.h"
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

constexpr std::u16string_view kPlainExt = u".xml";
constexpr std::u16string_view kEncryptedExt = u".dat";
constexpr std::u16string_view kTempExt = u".tmp";
constexpr std::u16string_view kBrokenInfix = u".broken-";
constexpr std::u16string_view kStampFormat = u"yyyymmdd_hhnnsszzz";

constexpr xml::ReadOptions kReadOptions{xml::LineBreaks::CrLf};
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

void Wipe(std::u16string& text) {
  WipeSecret(text.data(), text.size() * sizeof(char16_t));
  text.clear();
}

std::u16string Key(std::u16string_view fullPath) { return AsciiLower(fullPath); }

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
  xml::ReadResult document = xml::ParseText(text, kReadOptions);
  if (!document.ok()) return std::nullopt;
  return TakeItems(document.root, withHotKeys);
}

std::optional<std::vector<ItemRecord>> ItemsOfPlainFile(std::span<const std::uint8_t> bytes, bool withHotKeys) {
  if (bytes.empty()) return std::vector<ItemRecord>();
  xml::ReadResult document = xml::LoadDocument(bytes, kReadOptions);
  if (!document.ok()) return std::nullopt;
  return TakeItems(document.root, withHotKeys);
}

std::optional<std::vector<ItemRecord>> ItemsOfEncryptedFile(std::span<const std::uint8_t> bytes,
                                                            std::u16string_view passphrase, bool encOld,
                                                            bool withHotKeys) {
  if (bytes.empty()) return std::vector<ItemRecord>();
  return ItemsOfText(DecryptText(bytes, DeriveCryptionKey(passphrase, encOld)), withHotKeys);
}

// ---- The files of a store ------------------------------------------------------

ItemFiles::ItemFiles(platform::Platform& platform, TCryptionService& cryption)
    : platform_(platform), cryption_(cryption) {}

template <typename F>
auto ItemFiles::Retry(F&& attempt) -> decltype(attempt()) {
  // The file may be held for a moment by a virus scanner or a backup program.
  for (int i = 1;; ++i) {
    try {
      return attempt();
    } catch (const std::exception&) {
      if (i >= kFileAttempts) throw;
    }
    platform_.Clock().Sleep(kFileRetryMs);
  }
}

std::vector<std::uint8_t> ItemFiles::ReadBytes(std::u16string_view path) {
  return Retry([&] { return platform_.Files().ReadFile(path); });
}

void ItemFiles::DeleteIfPresent(std::u16string_view path) {
  auto& files = platform_.Files();
  if (!files.FileExists(path)) return;
  try {
    Retry([&] { files.DeleteFile(path); });
  } catch (const std::exception& e) {
    throw ZelvarError(std::u16string(msg::kDeleteFileExErr) + ErrorText(e));
  }
}

std::optional<std::vector<ItemRecord>> ItemFiles::Read(std::u16string_view folder, std::u16string_view name,
                                                       bool withHotKeys) {
  lastUnreadable_.clear();
  auto& files = platform_.Files();
  const std::u16string base = std::u16string(folder) + std::u16string(name);
  // Each read decides anew whether the store may be written.
  readOnly_.erase(Key(files.ExpandPath(base)));
  const bool encryptionOn = cryption_.InitCrypt();
  const CryptScope scope(cryption_);

  // The current form first; a file of the other form is what the protection
  // before the last change (or a crash during that change) left behind.
  const std::u16string own = base + std::u16string(encryptionOn ? kEncryptedExt : kPlainExt);
  const std::u16string other = base + std::u16string(encryptionOn ? kPlainExt : kEncryptedExt);
  std::optional<std::vector<ItemRecord>> items;
  const std::u16string* readFrom = nullptr;
  for (const std::u16string* path : {&own, &other}) {
    if (!files.FileExists(*path)) continue;
    FileRead read = EndsWith(*path, kEncryptedExt) ? ReadEncrypted(*path, encryptionOn, withHotKeys)
                                                   : ReadPlain(*path, withHotKeys);
    if (read.items) {
      items = std::move(read.items);
      readFrom = path;
      break;
    }
    if (read.readError || read.keyUnknown) {
      KeepUnread(base, *path, read);
      break;
    }
    lastUnreadable_.push_back(SetAside(*path));
  }

  const std::u16string temp = base + std::u16string(kTempExt);
  if (!IsReadOnly(base) && files.FileExists(temp)) {
    if (!items) {
      items = TakeTemporary(base, temp, nullptr, encryptionOn, withHotKeys);
    } else if (IsNewer(temp, *readFrom)) {
      if (auto newer = TakeTemporary(base, temp, readFrom, encryptionOn, withHotKeys)) items = std::move(newer);
    }
  }
  if (!lastUnreadable_.empty()) ReportUnreadable();
  return items;
}

bool ItemFiles::IsReadOnly(std::u16string_view base) {
  return readOnly_.count(Key(platform_.Files().ExpandPath(base))) > 0;
}

bool ItemFiles::IsNewer(std::u16string_view path, std::u16string_view than) {
  auto& files = platform_.Files();
  const auto time = files.LastWriteTime(path);
  const auto thanTime = files.LastWriteTime(than);
  return time && thanTime && *time > *thanTime;
}

void ItemFiles::KeepUnread(std::u16string_view base, std::u16string_view path, const FileRead& read) {
  auto& files = platform_.Files();
  UnreadableItemFile kept{files.ExpandPath(path), u"", UnreadableItemFile::Kept::Unread, read.readError.value_or(u"")};
  if (!read.readError) kept.kept = UnreadableItemFile::Kept::UnknownKey;
  lastUnreadable_.push_back(std::move(kept));
  readOnly_.insert(Key(files.ExpandPath(base)));
}

ItemFiles::FileRead ItemFiles::ReadPlain(std::u16string_view path, bool withHotKeys) {
  FileRead read;
  try {
    read.items = ItemsOfPlainFile(ReadBytes(path), withHotKeys);
  } catch (const std::exception& e) {
    read.readError = ErrorText(e);
  }
  return read;
}

ItemFiles::FileRead ItemFiles::ReadEncrypted(std::u16string_view path, bool encryptionOn, bool withHotKeys) {
  FileRead read;
  try {
    if (encryptionOn) {
      read.items = ItemsOfText(cryption_.DecInputFile(path), withHotKeys);
      if (read.items) return read;
    }
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    if (bytes.empty()) {
      read.items = std::vector<ItemRecord>();  // as an empty plain file: nothing to lose
      return read;
    }
    read.items = ReadWithOtherKeys(bytes, encryptionOn, withHotKeys);
  } catch (const std::exception& e) {
    read.readError = ErrorText(e);
    return read;
  }
  // Without the settings file the keys are guesses: the file may well be
  // whole, under a key this run does not know.
  read.keyUnknown = !read.items && cryption_.KeysAssumed();
  return read;
}

std::optional<std::vector<ItemRecord>> ItemFiles::ReadWithOtherKeys(const std::vector<std::uint8_t>& bytes,
                                                                    bool encryptionOn, bool withHotKeys) {
  // A file written before the protection changed: under the built-in key
  // before a password was set, or under the password before encryption was
  // switched off (the password is known only when this run asked for it).
  std::u16string builtIn = cryption_.BuiltInPassphrase();
  std::u16string password = cryption_.Password();
  const bool passwordCurrent = encryptionOn && cryption_.PasswordInUse();
  std::vector<const std::u16string*> keys;
  if (!encryptionOn || passwordCurrent) keys.push_back(&builtIn);
  if (!password.empty() && !passwordCurrent) keys.push_back(&password);
  std::optional<std::vector<ItemRecord>> items;
  for (const std::u16string* key : keys) {
    items = ItemsOfEncryptedFile(bytes, *key, cryption_.EncTypeOld, withHotKeys);
    if (items) break;
  }
  Wipe(builtIn);
  Wipe(password);
  return items;
}

std::optional<std::vector<ItemRecord>> ItemFiles::TakeTemporary(std::u16string_view base, const std::u16string& temp,
                                                                const std::u16string* older, bool encryptionOn,
                                                                bool withHotKeys) {
  auto& files = platform_.Files();
  std::optional<std::vector<ItemRecord>> items;
  std::u16string target = std::u16string(base) + std::u16string(kPlainExt);
  try {
    const std::vector<std::uint8_t> bytes = ReadBytes(temp);
    // Even an empty list is written with its declaration: an empty file is
    // the start of a write that never got further.
    if (bytes.empty()) return std::nullopt;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) items = ItemsOfPlainFile(bytes, withHotKeys);
    if (!items) {
      target = std::u16string(base) + std::u16string(kEncryptedExt);
      if (encryptionOn) items = ItemsOfText(cryption_.DecInputFile(temp), withHotKeys);
      if (!items) items = ReadWithOtherKeys(bytes, encryptionOn, withHotKeys);
      if (!items && cryption_.KeysAssumed()) {
        // It may hold the newest list under a key this run does not know.
        KeepUnread(base, temp, FileRead{std::nullopt, std::nullopt, true});
        return std::nullopt;
      }
    }
  } catch (const std::exception& e) {
    // Unread, it may hold the newest list: nothing may replace or delete it this run.
    KeepUnread(base, temp, FileRead{std::nullopt, ErrorText(e), false});
    return std::nullopt;
  }
  // A cut-off file does not parse: that write never finished, and the list
  // it was to hold is not in this file.
  if (!items) return std::nullopt;
  // Under its final name at once, so that the next write, which starts by
  // deleting the ".tmp", cannot lose it. It replaces the older file it won
  // over, but never another file that is there (an unreadable one that could
  // not be moved aside).
  if (!files.FileExists(target) || (older != nullptr && *older == target)) {
    try {
      Retry([&] { files.ReplaceFile(temp, target); });
    } catch (const std::exception&) {
      // The final file is still held: the items are in memory and go to disk
      // with the next write, and until then the ".tmp" stays.
    }
  }
  return items;
}

UnreadableItemFile ItemFiles::SetAside(std::u16string_view path) {
  auto& files = platform_.Files();
  UnreadableItemFile result{files.ExpandPath(path), u"", UnreadableItemFile::Kept::InPlace, u""};
  try {
    const std::u16string stamp = FormatDateTime(kStampFormat, platform_.Clock().Now());
    const std::u16string first = std::u16string(path) + std::u16string(kBrokenInfix) + stamp;
    std::u16string target = first;
    for (int n = 2; files.FileExists(target); ++n) target = first + u"-" + ToU16(n);
    Retry([&] { files.ReplaceFile(path, target); });
    result.keptAs = files.ExpandPath(target);
    result.kept = UnreadableItemFile::Kept::Aside;
    held_.erase(Key(result.path));
  } catch (const std::exception&) {
    held_[Key(result.path)] = std::u16string(path);
  }
  return result;
}

void ItemFiles::ReportUnreadable() const {
  std::u16string text(msg::kItemFileUnreadable);
  for (const UnreadableItemFile& file : lastUnreadable_) {
    text += u"\r\n";
    text += file.path;
    text += u"\r\n";
    switch (file.kept) {
      case UnreadableItemFile::Kept::Aside:
        text += std::u16string(msg::kItemFileKeptAs) + file.keptAs;
        break;
      case UnreadableItemFile::Kept::InPlace:
        text += msg::kItemFileKeptInPlace;
        break;
      case UnreadableItemFile::Kept::Unread:
        text += msg::kItemFileReadFailed;
        if (!file.error.empty()) text += u"\r\n　　" + file.error;
        break;
      case UnreadableItemFile::Kept::UnknownKey:
        text += msg::kItemFileKeyUnknown;
        break;
    }
  }
  ShowWarning(platform_, text);
}

void ItemFiles::ClearHeld(std::u16string_view base) {
  auto& files = platform_.Files();
  for (const std::u16string_view ext : {kPlainExt, kEncryptedExt}) {
    const std::u16string path = std::u16string(base) + std::u16string(ext);
    const auto held = held_.find(Key(files.ExpandPath(path)));
    if (held == held_.end()) continue;
    if (!files.FileExists(path)) {
      held_.erase(held);
      continue;
    }
    const UnreadableItemFile moved = SetAside(path);
    if (moved.keptAs.empty()) throw ZelvarError(std::u16string(msg::kItemFileStillUnreadable) + moved.path);
  }
}

bool ItemFiles::Write(ItemSpan list, std::u16string_view folder, std::u16string_view name, bool withHotKeys) {
  auto& files = platform_.Files();
  const std::u16string base = std::u16string(folder) + std::u16string(name);
  // Files this run could not read stay as they are until the next start.
  if (IsReadOnly(base)) return false;
  const std::u16string temp = base + std::u16string(kTempExt);
  const std::u16string dir = ExtractFileDir(temp);
  if (!dir.empty() && !files.DirectoryExists(dir)) {
    try {
      files.CreateDirectories(dir);
    } catch (const std::exception&) {
      return false;
    }
  }
  ClearHeld(base);

  const bool encryptionOn = cryption_.InitCrypt();
  const CryptScope scope(cryption_);
  const std::u16string target = base + std::u16string(encryptionOn ? kEncryptedExt : kPlainExt);
  const std::u16string other = base + std::u16string(encryptionOn ? kPlainExt : kEncryptedExt);
  auto failed = [](std::u16string_view path, const std::exception& e) {
    return ZelvarError(std::u16string(msg::kItemFileWriteErr) + std::u16string(path) + u"]" + ErrorText(e));
  };

  DeleteIfPresent(temp);
  if (encryptionOn) {
    cryption_.EncOutputFile(EncryptedItemFileText(list, withHotKeys), temp);
  } else {
    const std::vector<std::uint8_t> bytes = PlainItemFileBytes(list, withHotKeys);
    try {
      Retry([&] { files.WriteFile(temp, bytes); });
    } catch (const std::exception& e) {
      throw failed(temp, e);
    }
  }
  // One step: until it has happened the previous file is there whole.
  try {
    Retry([&] { files.ReplaceFile(temp, target); });
  } catch (const std::exception& e) {
    throw failed(target, e);
  }
  DeleteIfPresent(other);
  return true;
}

bool ItemFiles::WritesBlocked(std::u16string_view folder, std::u16string_view name) {
  return IsReadOnly(std::u16string(folder) + std::u16string(name));
}

bool ItemFiles::PrepareWrite(std::u16string_view folder, std::u16string_view name) {
  auto& files = platform_.Files();
  const std::u16string base = std::u16string(folder) + std::u16string(name);
  if (IsReadOnly(base)) return false;
  const std::u16string dir = ExtractFileDir(base + std::u16string(kTempExt));
  if (!dir.empty() && !files.DirectoryExists(dir)) {
    try {
      files.CreateDirectories(dir);
    } catch (const std::exception&) {
      return false;
    }
  }
  ClearHeld(base);
  return true;
}

std::vector<ItemRecord> ItemFiles::ReadLegacy(std::u16string_view folder, std::u16string_view name) {
  std::vector<ItemRecord> items;
  if (folder.empty()) return items;
  const std::u16string dir(folder);
  const std::u16string base = dir + std::u16string(name);
  for (const std::u16string_view ext : {kTempExt, kPlainExt, kEncryptedExt})
    DeleteIfPresent(base + std::u16string(ext));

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
    item.extraInfo = load(dir + u"cmt_" + Number3(i) + ext);
  }
  return items;
}

void ItemFiles::DeleteLegacyFiles(std::u16string_view folder) {
  const std::u16string dir(folder);
  for (const std::u16string_view pattern : {u"zlv_???.txt", u"zlv_???.dat", u"cmt_???.txt", u"cmt_???.dat"})
    DeleteFileEx(platform_, dir + std::u16string(pattern));
}

}  // namespace zelvar
