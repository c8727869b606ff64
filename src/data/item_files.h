#pragma once
// The item files of the clip lists: the history and every snippet group keep
// their items in one XML file each, plain or encrypted.
//
// For a store folder F and a name N:
//   F + N + ".xml"  plain: UTF-16 LE with BOM, two-space indentation, LF
//   F + N + ".dat"  encrypted: the same document without indentation, as the
//                   encryption service writes it
//   F + N + ".tmp"  the new file while it is written
// The document is `root` with one `data` per item, written from the last item
// to the first, each holding `zlv` (the text), `cmt` (stamp or title) and, for
// stores with item hotkeys, `htk`. On reading every line break in a text
// becomes CR LF.
//
// What a user's history must survive:
// - A crash or a failed step while writing. The new file is written whole as
//   ".tmp" and then takes the final name in one replacing step; the file of
//   the other form is deleted only after that. When that step fails (the
//   final file held open by a backup or sync program through every retry),
//   the complete ".tmp" holds the newest list. Reading takes a complete
//   ".tmp" when no final file reads, and over the final file it read when
//   the ".tmp" was written later; it then gives it the final name. A ".tmp"
//   that is cut off, does not parse or does not decrypt is a write that
//   never finished and loses to the final file.
// - A change of protection. The file that exists is read in its own form
//   (".xml" plain, ".dat" decrypted with the current key, else the built-in
//   key or the password); the next write stores the current form and only
//   then deletes the other one.
// - A file whose content cannot be decrypted into XML or parsed. It is never
//   taken for an empty list that the next save writes over: it is renamed to
//   name + ".broken-" + "yyyymmdd_hhnnsszzz" and the user is told once which
//   file it was. When even the renaming fails, no write of that store may
//   replace or delete the file until it has been moved aside.
// - A file that cannot be read at all (held by another program through every
//   retry, a disk error). That says nothing about its content: it stays where
//   it is, the user is told, and the store is not written for the rest of the
//   run. The same holds for an encrypted file that does not decrypt while the
//   settings file could not be read: the key is not known then.
// - Texts XML cannot hold. The XML layer writes control characters as
//   character references but has no form for U+0000; a text holding U+0000 is
//   written without it and the positions of its U+0000 characters go into an
//   extra element ("zlvnul", "cmtnul", "htknul": decimal positions in the
//   text as it reads back, ascending, separated by ","). Readers that do not
//   know the element see the text without U+0000.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/xml.h"
#include "data/main_data_dto.h"
#include "platform/platform.h"

namespace zelvar {

class TCryptionService;

// One item as its file holds it.
struct ItemRecord {
  std::u16string fullData;
  std::u16string extraInfo;
  std::u16string hotKeyString;

  friend bool operator==(const ItemRecord&, const ItemRecord&) = default;
};

// ---- The document ------------------------------------------------------------

// The document of a list (index 0 = top item). Hotkeys are written only when asked.
xml::Element ItemDocument(ItemSpan list, bool withHotKeys);
xml::Element ItemDocument(std::span<const ItemRecord> items, bool withHotKeys);

// The items of a parsed document, top item first, taking the texts out of it.
// Children other than `data` are skipped; a missing element reads as empty.
std::vector<ItemRecord> TakeItems(xml::Element& root, bool withHotKeys);

// nullopt when the text (a decrypted file) is not an XML document.
std::optional<std::vector<ItemRecord>> ItemsOfText(std::u16string_view text, bool withHotKeys);
// A plain file: UTF-16, or UTF-8 when UTF-16 yields no element. An empty file
// is an empty list: it holds nothing that could be lost.
std::optional<std::vector<ItemRecord>> ItemsOfPlainFile(std::span<const std::uint8_t> bytes, bool withHotKeys);
// An encrypted file under the passphrase; nullopt also for a wrong key.
std::optional<std::vector<ItemRecord>> ItemsOfEncryptedFile(std::span<const std::uint8_t> bytes,
                                                            std::u16string_view passphrase, bool encOld,
                                                            bool withHotKeys);

// The layouts of the two forms, as the XML layer writes ItemDocument.
inline constexpr xml::WriteOptions kPlainItemFileLayout{xml::Layout::Indented, xml::Declaration::VersionFirst};
inline constexpr xml::WriteOptions kEncryptedItemFileLayout{xml::Layout::Compact, xml::Declaration::VersionFirst};

// The bytes of a plain file (BOM and UTF-16 LE), and the text that an
// encrypted file encrypts: what the XML layer writes of ItemDocument, built
// one item at a time, so that a save never holds a second copy of every text
// in a tree.
std::vector<std::uint8_t> PlainItemFileBytes(ItemSpan list, bool withHotKeys);
std::vector<std::uint8_t> PlainItemFileBytes(std::span<const ItemRecord> items, bool withHotKeys);
std::u16string EncryptedItemFileText(ItemSpan list, bool withHotKeys);
std::u16string EncryptedItemFileText(std::span<const ItemRecord> items, bool withHotKeys);
std::vector<std::uint8_t> PlainItemFileBytes(const ItemSnapshot& snapshot, bool withHotKeys);
std::u16string EncryptedItemFileText(const ItemSnapshot& snapshot, bool withHotKeys);

// ---- The files of a store ----------------------------------------------------

// How an unreadable file was dealt with.
struct UnreadableItemFile {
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

class ItemFiles {
 public:
  ItemFiles(platform::Platform& platform, TCryptionService& cryption);

  // The items of folder + name, top item first; nullopt when no file could be
  // read (none there, or only unreadable ones, which are then set aside and
  // reported in one message box).
  std::optional<std::vector<ItemRecord>> Read(std::u16string_view folder, std::u16string_view name, bool withHotKeys);

  // Replaces the file of the current form. False, with nothing written, when
  // the folder cannot be created, or when the last Read of the store left a
  // file unread (Unread, UnknownKey). Throws ZelvarError when a step fails
  // after its attempts; the files on disk then still hold the previous list
  // whole.
  bool Write(ItemSpan list, std::u16string_view folder, std::u16string_view name, bool withHotKeys);

  // Whether the last Read left a file of folder + name unread, so that Write
  // writes nothing for the rest of the run.
  bool WritesBlocked(std::u16string_view folder, std::u16string_view name);
  // What Write does before it writes, for a write of folder + name that is
  // made elsewhere (from a snapshot, off the user-interface thread): false
  // when Write would write nothing; otherwise the folder exists and the
  // unreadable files still in place have been moved aside. Throws as Write.
  bool PrepareWrite(std::u16string_view folder, std::u16string_view name);

  // The numbered per-item files of the older layout ("zlv_000.txt" or ".dat"
  // with "cmt_000..."), top item first, after deleting the current-format
  // files of folder + name and the files of the other form.
  std::vector<ItemRecord> ReadLegacy(std::u16string_view folder, std::u16string_view name);
  // Deletes every numbered per-item file of the folder.
  void DeleteLegacyFiles(std::u16string_view folder);

  // The files the last Read found unreadable.
  const std::vector<UnreadableItemFile>& LastUnreadable() const { return lastUnreadable_; }

 private:
  // What reading one file gave: its items, or why there are none.
  struct FileRead {
    std::optional<std::vector<ItemRecord>> items;
    std::optional<std::u16string> readError;  // it could not be read at all: the system's message
    bool keyUnknown = false;                  // it may be whole, under a key this run does not know
  };
  FileRead ReadPlain(std::u16string_view path, bool withHotKeys);
  FileRead ReadEncrypted(std::u16string_view path, bool encryptionOn, bool withHotKeys);
  std::optional<std::vector<ItemRecord>> ReadWithOtherKeys(const std::vector<std::uint8_t>& bytes, bool encryptionOn,
                                                           bool withHotKeys);
  // Reads a complete ".tmp" and gives it its final name, replacing `older`
  // (the final file it won over) or where no final file is.
  std::optional<std::vector<ItemRecord>> TakeTemporary(std::u16string_view base, const std::u16string& temp,
                                                       const std::u16string* older, bool encryptionOn,
                                                       bool withHotKeys);
  // The file stays where it is, and the store is not written this run.
  void KeepUnread(std::u16string_view base, std::u16string_view path, const FileRead& read);
  bool IsReadOnly(std::u16string_view base);
  bool IsNewer(std::u16string_view path, std::u16string_view than);
  UnreadableItemFile SetAside(std::u16string_view path);
  void ReportUnreadable() const;
  // Moves aside the unreadable files of this base name that are still in place.
  void ClearHeld(std::u16string_view base);

  template <typename F>
  auto Retry(F&& attempt) -> decltype(attempt());
  std::vector<std::uint8_t> ReadBytes(std::u16string_view path);
  void DeleteIfPresent(std::u16string_view path);

  platform::Platform& platform_;
  TCryptionService& cryption_;
  // Unreadable files that could not be moved aside: full path in lower case ->
  // the path as the store names it.
  std::map<std::u16string, std::u16string> held_;
  // Stores (full base path in lower case) with a file this run could not read.
  std::set<std::u16string> readOnly_;
  std::vector<UnreadableItemFile> lastUnreadable_;
};

}  // namespace zelvar
