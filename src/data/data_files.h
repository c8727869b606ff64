#pragma once
// The file of one store of data (the history, a snippet group, a list such as
// the exclusion patterns), plain or encrypted, and what it must survive.
//
// For a base path B (folder and name without extension):
//   B + ".xml"  plain: UTF-16 LE with BOM
//   B + ".dat"  encrypted: the document's text as the encryption service writes it
//   B + ".tmp"  the new file while it is written
// Which form is written is decided at every write by the protection in force.
//
// What a store's file must survive:
// - A crash or a failed step while writing. The new file is written whole as
//   ".tmp" and then takes the final name in one replacing step; the file of
//   the other form is deleted only after that. When that step fails (the
//   final file held open by a backup or sync program through every retry),
//   the complete ".tmp" holds the newest content. Reading takes a complete
//   ".tmp" when no final file reads, and over the final file it read when
//   the ".tmp" was written later; it then gives it the final name. A ".tmp"
//   that is cut off, does not parse or does not decrypt is a write that
//   never finished and loses to the final file.
// - A change of protection. The file that exists is read in its own form
//   (".xml" plain, ".dat" decrypted with the current key, else the built-in
//   key or the password); the next write stores the current form and only
//   then deletes the other one.
// - A file whose content cannot be decrypted into XML or parsed. It is never
//   taken for an empty store that the next save writes over: it is renamed to
//   name + ".broken-" + "yyyymmdd_hhnnsszzz" and the user is told once which
//   file it was. When even the renaming fails, no write of that store may
//   replace or delete the file until it has been moved aside.
// - A file that cannot be read at all (held by another program through every
//   retry, a disk error). That says nothing about its content: it stays where
//   it is, the user is told, and the store is not written for the rest of the
//   run. The same holds for an encrypted file that does not decrypt while the
//   settings file could not be read: the key is not known then.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/xml.h"
#include "platform/platform.h"

namespace zelvar {

class TCryptionService;

inline constexpr std::u16string_view kPlainFileExt = u".xml";
inline constexpr std::u16string_view kEncryptedFileExt = u".dat";
inline constexpr std::u16string_view kTemporaryFileExt = u".tmp";

// How the files read: every line break in element text as CR LF.
inline constexpr xml::ReadOptions kDataFileReadOptions{xml::LineBreaks::CrLf};

// The document of a decrypted file's text; nullopt when it is not XML.
std::optional<xml::Element> DocumentOfText(std::u16string_view text);
// The document of a plain file: UTF-16, or UTF-8 when UTF-16 yields no
// element. An empty file is an empty document (a root without children): it
// holds nothing that could be lost.
std::optional<xml::Element> DocumentOfPlainFile(std::span<const std::uint8_t> bytes);
// An encrypted file under the passphrase; nullopt also for a wrong key.
std::optional<xml::Element> DocumentOfEncryptedFile(std::span<const std::uint8_t> bytes, std::u16string_view passphrase,
                                                    bool encOld);

// What one write stores, in either form; only the form being written is asked for.
class IDataFileContent {
 public:
  virtual ~IDataFileContent() = default;
  // The plain file: BOM and UTF-16 LE.
  virtual std::vector<std::uint8_t> PlainBytes() const = 0;
  // The text the encrypted file encrypts.
  virtual std::u16string EncryptedText() const = 0;
};

// How an unreadable file was dealt with.
struct UnreadableDataFile {
  enum class Kept {
    Aside,       // moved to keptAs
    InPlace,     // its content is damaged, but it could not be moved
    Unread,      // it could not be read (error holds the system's message)
    UnknownKey,  // it does not decrypt, and the settings that give the key were not read
  };
  std::u16string path;    // full path
  std::u16string keptAs;  // full path it was moved to; empty when it was not moved
  Kept kept = Kept::InPlace;
  std::u16string error;
};

enum class DataFileWrite {
  Written,
  NoFolder,  // the folder could not be created; nothing was written
  ReadOnly,  // the last Read of the store left a file unread; nothing was written
};

class DataFiles {
 public:
  DataFiles(platform::Platform& platform, TCryptionService& cryption);

  // The document of base (its ".xml", ".dat" or a complete ".tmp"); nullopt
  // when no file could be read (none there, or only unreadable ones, which
  // are then set aside or kept and reported in one message box).
  std::optional<xml::Element> Read(std::u16string_view base);

  // Replaces the file of the current form. Throws ZelvarError when a step
  // fails after its attempts; the files on disk then still hold the previous
  // content whole.
  DataFileWrite Write(std::u16string_view base, const IDataFileContent& content);

  // What Write does before it writes, for a write of base that is made
  // elsewhere (from a snapshot, off the user-interface thread): Written when
  // the write may go ahead, the folder exists and the unreadable files still
  // in place have been moved aside; otherwise why nothing may be written.
  DataFileWrite PrepareWrite(std::u16string_view base);

  // Whether the last Read of base left a file this run may not write over.
  bool IsReadOnly(std::u16string_view base);

  // The files the last Read found unreadable.
  const std::vector<UnreadableDataFile>& LastUnreadable() const { return lastUnreadable_; }

  // Deletes the file when it is there, with the retries of the file helpers
  // (ZelvarError "DeleteFileEx Err:" after the last one).
  void DeleteIfPresent(std::u16string_view path);

 private:
  // What reading one file gave: its document, or why there is none.
  struct FileRead {
    std::optional<xml::Element> document;
    std::optional<std::u16string> readError;  // it could not be read at all: the system's message
    bool keyUnknown = false;                  // it may be whole, under a key this run does not know
  };
  FileRead ReadPlain(std::u16string_view path);
  FileRead ReadEncrypted(std::u16string_view path, bool encryptionOn);
  std::optional<xml::Element> ReadWithOtherKeys(const std::vector<std::uint8_t>& bytes, bool encryptionOn);
  // Reads a complete ".tmp" and gives it its final name, replacing `older`
  // (the final file it won over) or where no final file is.
  std::optional<xml::Element> TakeTemporary(std::u16string_view base, const std::u16string& temp,
                                            const std::u16string* older, bool encryptionOn);
  // The file stays where it is, and the store is not written this run.
  void KeepUnread(std::u16string_view base, std::u16string_view path, const FileRead& read);
  bool IsNewer(std::u16string_view path, std::u16string_view than);
  UnreadableDataFile SetAside(std::u16string_view path);
  void ReportUnreadable() const;
  // Moves aside the unreadable files of this base name that are still in place.
  void ClearHeld(std::u16string_view base);

  template <typename F>
  auto Retry(F&& attempt) -> decltype(attempt());
  std::vector<std::uint8_t> ReadBytes(std::u16string_view path);

  platform::Platform& platform_;
  TCryptionService& cryption_;
  // Unreadable files that could not be moved aside: full path in lower case ->
  // the path as the store names it.
  std::map<std::u16string, std::u16string> held_;
  // Stores (full base path in lower case) with a file this run could not read.
  std::set<std::u16string> readOnly_;
  std::vector<UnreadableDataFile> lastUnreadable_;
};

}  // namespace zelvar
