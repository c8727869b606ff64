#include "data/data_files.h"

#include <exception>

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
constexpr std::u16string_view kBrokenInfix = u".broken-";
constexpr std::u16string_view kStampFormat = u"yyyymmdd_hhnnsszzz";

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

xml::Element EmptyDocument() { return xml::Element{std::u16string(kRootName)}; }

}  // namespace

std::optional<xml::Element> DocumentOfText(std::u16string_view text) {
  xml::ReadResult document = xml::ParseText(text, kDataFileReadOptions);
  if (!document.ok()) return std::nullopt;
  return std::move(document.root);
}

std::optional<xml::Element> DocumentOfPlainFile(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return EmptyDocument();
  xml::ReadResult document = xml::LoadDocument(bytes, kDataFileReadOptions);
  if (!document.ok()) return std::nullopt;
  return std::move(document.root);
}

std::optional<xml::Element> DocumentOfEncryptedFile(std::span<const std::uint8_t> bytes, std::u16string_view passphrase,
                                                    bool encOld) {
  if (bytes.empty()) return EmptyDocument();
  return DocumentOfText(DecryptText(bytes, DeriveCryptionKey(passphrase, encOld)));
}

DataFiles::DataFiles(platform::Platform& platform, TCryptionService& cryption)
    : platform_(platform), cryption_(cryption) {}

template <typename F>
auto DataFiles::Retry(F&& attempt) -> decltype(attempt()) {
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

std::vector<std::uint8_t> DataFiles::ReadBytes(std::u16string_view path) {
  return Retry([&] { return platform_.Files().ReadFile(path); });
}

void DataFiles::DeleteIfPresent(std::u16string_view path) {
  auto& files = platform_.Files();
  if (!files.FileExists(path)) return;
  try {
    Retry([&] { files.DeleteFile(path); });
  } catch (const std::exception& e) {
    throw ZelvarError(std::u16string(msg::kDeleteFileExErr) + ErrorText(e));
  }
}

std::optional<xml::Element> DataFiles::Read(std::u16string_view base) {
  lastUnreadable_.clear();
  auto& files = platform_.Files();
  // Each read decides anew whether the store may be written.
  readOnly_.erase(Key(files.ExpandPath(base)));
  const bool encryptionOn = cryption_.InitCrypt();
  const CryptScope scope(cryption_);

  // The current form first; a file of the other form is what the protection
  // before the last change (or a crash during that change) left behind.
  const std::u16string own = std::u16string(base) + std::u16string(encryptionOn ? kEncryptedFileExt : kPlainFileExt);
  const std::u16string other = std::u16string(base) + std::u16string(encryptionOn ? kPlainFileExt : kEncryptedFileExt);
  std::optional<xml::Element> document;
  const std::u16string* readFrom = nullptr;
  for (const std::u16string* path : {&own, &other}) {
    if (!files.FileExists(*path)) continue;
    FileRead read = EndsWith(*path, kEncryptedFileExt) ? ReadEncrypted(*path, encryptionOn) : ReadPlain(*path);
    if (read.document) {
      document = std::move(read.document);
      readFrom = path;
      break;
    }
    if (read.readError || read.keyUnknown) {
      KeepUnread(base, *path, read);
      break;
    }
    lastUnreadable_.push_back(SetAside(*path));
  }

  const std::u16string temp = std::u16string(base) + std::u16string(kTemporaryFileExt);
  if (!IsReadOnly(base) && files.FileExists(temp)) {
    if (!document) {
      document = TakeTemporary(base, temp, nullptr, encryptionOn);
    } else if (IsNewer(temp, *readFrom)) {
      if (auto newer = TakeTemporary(base, temp, readFrom, encryptionOn)) document = std::move(newer);
    }
  }
  if (!lastUnreadable_.empty()) ReportUnreadable();
  return document;
}

bool DataFiles::IsReadOnly(std::u16string_view base) {
  return readOnly_.contains(Key(platform_.Files().ExpandPath(base)));
}

bool DataFiles::IsNewer(std::u16string_view path, std::u16string_view than) {
  auto& files = platform_.Files();
  const auto time = files.LastWriteTime(path);
  const auto thanTime = files.LastWriteTime(than);
  return time && thanTime && *time > *thanTime;
}

void DataFiles::KeepUnread(std::u16string_view base, std::u16string_view path, const FileRead& read) {
  auto& files = platform_.Files();
  UnreadableDataFile kept{files.ExpandPath(path), u"", UnreadableDataFile::Kept::Unread, read.readError.value_or(u"")};
  if (!read.readError) kept.kept = UnreadableDataFile::Kept::UnknownKey;
  lastUnreadable_.push_back(std::move(kept));
  readOnly_.insert(Key(files.ExpandPath(base)));
}

DataFiles::FileRead DataFiles::ReadPlain(std::u16string_view path) {
  FileRead read;
  try {
    read.document = DocumentOfPlainFile(ReadBytes(path));
  } catch (const std::exception& e) {
    read.readError = ErrorText(e);
  }
  return read;
}

DataFiles::FileRead DataFiles::ReadEncrypted(std::u16string_view path, bool encryptionOn) {
  FileRead read;
  try {
    if (encryptionOn) {
      read.document = DocumentOfText(cryption_.DecInputFile(path));
      if (read.document) return read;
    }
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    if (bytes.empty()) {
      read.document = EmptyDocument();  // as an empty plain file: nothing to lose
      return read;
    }
    read.document = ReadWithOtherKeys(bytes, encryptionOn);
  } catch (const std::exception& e) {
    read.readError = ErrorText(e);
    return read;
  }
  // Without the settings file the keys are guesses: the file may well be
  // whole, under a key this run does not know.
  read.keyUnknown = !read.document && cryption_.KeysAssumed();
  return read;
}

std::optional<xml::Element> DataFiles::ReadWithOtherKeys(const std::vector<std::uint8_t>& bytes, bool encryptionOn) {
  // A file written before the protection changed: under the built-in key
  // before a password was set, or under the password before encryption was
  // switched off (the password is known only when this run asked for it).
  std::u16string builtIn = cryption_.BuiltInPassphrase();
  std::u16string password = cryption_.Password();
  const bool passwordCurrent = encryptionOn && cryption_.PasswordInUse();
  std::vector<const std::u16string*> keys;
  if (!encryptionOn || passwordCurrent) keys.push_back(&builtIn);
  if (!password.empty() && !passwordCurrent) keys.push_back(&password);
  std::optional<xml::Element> document;
  for (const std::u16string* key : keys) {
    document = DocumentOfEncryptedFile(bytes, *key, cryption_.EncTypeOld);
    if (document) break;
  }
  Wipe(builtIn);
  Wipe(password);
  return document;
}

std::optional<xml::Element> DataFiles::TakeTemporary(std::u16string_view base, const std::u16string& temp,
                                                     const std::u16string* older, bool encryptionOn) {
  auto& files = platform_.Files();
  std::optional<xml::Element> document;
  std::u16string target = std::u16string(base) + std::u16string(kPlainFileExt);
  try {
    const std::vector<std::uint8_t> bytes = ReadBytes(temp);
    // Even an empty store is written with its declaration: an empty file is
    // the start of a write that never got further.
    if (bytes.empty()) return std::nullopt;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) document = DocumentOfPlainFile(bytes);
    if (!document) {
      target = std::u16string(base) + std::u16string(kEncryptedFileExt);
      if (encryptionOn) document = DocumentOfText(cryption_.DecInputFile(temp));
      if (!document) document = ReadWithOtherKeys(bytes, encryptionOn);
      if (!document && cryption_.KeysAssumed()) {
        // It may hold the newest content under a key this run does not know.
        KeepUnread(base, temp, FileRead{std::nullopt, std::nullopt, true});
        return std::nullopt;
      }
    }
  } catch (const std::exception& e) {
    // Unread, it may hold the newest content: nothing may replace or delete it this run.
    KeepUnread(base, temp, FileRead{std::nullopt, ErrorText(e), false});
    return std::nullopt;
  }
  // A cut-off file does not parse: that write never finished, and the
  // content it was to hold is not in this file.
  if (!document) return std::nullopt;
  // Under its final name at once, so that the next write, which starts by
  // deleting the ".tmp", cannot lose it. It replaces the older file it won
  // over, but never another file that is there (an unreadable one that could
  // not be moved aside).
  if (!files.FileExists(target) || (older != nullptr && *older == target)) {
    try {
      Retry([&] { files.ReplaceFile(temp, target); });
    } catch (const std::exception&) {
      // The final file is still held: the content is in memory and goes to
      // disk with the next write, and until then the ".tmp" stays.
    }
  }
  return document;
}

UnreadableDataFile DataFiles::SetAside(std::u16string_view path) {
  auto& files = platform_.Files();
  UnreadableDataFile result{files.ExpandPath(path), u"", UnreadableDataFile::Kept::InPlace, u""};
  try {
    const std::u16string stamp = FormatDateTime(kStampFormat, platform_.Clock().Now());
    const std::u16string first = std::u16string(path) + std::u16string(kBrokenInfix) + stamp;
    std::u16string target = first;
    for (int n = 2; files.FileExists(target); ++n) target = first + u"-" + ToU16(n);
    Retry([&] { files.ReplaceFile(path, target); });
    result.keptAs = files.ExpandPath(target);
    result.kept = UnreadableDataFile::Kept::Aside;
    held_.erase(Key(result.path));
  } catch (const std::exception&) {
    held_[Key(result.path)] = std::u16string(path);
  }
  return result;
}

void DataFiles::ReportUnreadable() const {
  std::u16string text(msg::kItemFileUnreadable);
  for (const UnreadableDataFile& file : lastUnreadable_) {
    text += u"\r\n";
    text += file.path;
    text += u"\r\n";
    switch (file.kept) {
      case UnreadableDataFile::Kept::Aside:
        text += std::u16string(msg::kItemFileKeptAs) + file.keptAs;
        break;
      case UnreadableDataFile::Kept::InPlace:
        text += msg::kItemFileKeptInPlace;
        break;
      case UnreadableDataFile::Kept::Unread:
        text += msg::kItemFileReadFailed;
        if (!file.error.empty()) text += u"\r\n　　" + file.error;
        break;
      case UnreadableDataFile::Kept::UnknownKey:
        text += msg::kItemFileKeyUnknown;
        break;
    }
  }
  ShowWarning(platform_, text);
}

void DataFiles::ClearHeld(std::u16string_view base) {
  auto& files = platform_.Files();
  for (const std::u16string_view ext : {kPlainFileExt, kEncryptedFileExt}) {
    const std::u16string path = std::u16string(base) + std::u16string(ext);
    const auto held = held_.find(Key(files.ExpandPath(path)));
    if (held == held_.end()) continue;
    if (!files.FileExists(path)) {
      held_.erase(held);
      continue;
    }
    const UnreadableDataFile moved = SetAside(path);
    if (moved.keptAs.empty()) throw ZelvarError(std::u16string(msg::kItemFileStillUnreadable) + moved.path);
  }
}

DataFileWrite DataFiles::PrepareWrite(std::u16string_view base) {
  auto& files = platform_.Files();
  // Files this run could not read stay as they are until the next start.
  if (IsReadOnly(base)) return DataFileWrite::ReadOnly;
  const std::u16string dir = ExtractFileDir(std::u16string(base) + std::u16string(kTemporaryFileExt));
  if (!dir.empty() && !files.DirectoryExists(dir)) {
    try {
      files.CreateDirectories(dir);
    } catch (const std::exception&) {
      return DataFileWrite::NoFolder;
    }
  }
  ClearHeld(base);
  return DataFileWrite::Written;
}

DataFileWrite DataFiles::Write(std::u16string_view base, const IDataFileContent& content) {
  auto& files = platform_.Files();
  if (const DataFileWrite prepared = PrepareWrite(base); prepared != DataFileWrite::Written) return prepared;
  const std::u16string temp = std::u16string(base) + std::u16string(kTemporaryFileExt);

  const bool encryptionOn = cryption_.InitCrypt();
  const CryptScope scope(cryption_);
  const std::u16string target = std::u16string(base) + std::u16string(encryptionOn ? kEncryptedFileExt : kPlainFileExt);
  const std::u16string other = std::u16string(base) + std::u16string(encryptionOn ? kPlainFileExt : kEncryptedFileExt);
  auto failed = [](std::u16string_view path, const std::exception& e) {
    return ZelvarError(std::u16string(msg::kItemFileWriteErr) + std::u16string(path) + u"]" + ErrorText(e));
  };

  DeleteIfPresent(temp);
  if (encryptionOn) {
    cryption_.EncOutputFile(content.EncryptedText(), temp);
  } else {
    const std::vector<std::uint8_t> bytes = content.PlainBytes();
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
  return DataFileWrite::Written;
}

}  // namespace zelvar
