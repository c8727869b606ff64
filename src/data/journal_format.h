#pragma once
// The bytes of a list's journal: the file beside a store's item file that
// holds every change since the item file was last written whole.
//
// All numbers are little-endian.
//
// Header (84 bytes):
//   "ZLVJ", u16 version (1), u8 mode (0 plain, 1 sealed), u8 0,
//   16 bytes journal id (random: records are bound to their journal; a
//   journal that follows another under the same key keeps its id and goes
//   on with its sequence numbers),
//   the identity of the item file the changes apply to (u64 size, u32 CRC-32
//   of its bytes), u64 sequence number of the first record, u64 length of the
//   file as it was first written whole (header and the records it started
//   with: a file shorter than that was never finished), u64 generation (each
//   journal that follows another counts one up), u32 PBKDF2 iterations and 16
//   bytes salt (sealed; zero when plain), u32 CRC-32 of the 80 bytes before
//   it.
// Records, one after the other:
//   u32 length of the body, the same u32 with every bit inverted (so that a
//   changed length is told from a record that the end of the file cut off),
//   the body, and for plain journals u32 CRC-32 over (id, u64 sequence
//   number, body). A sealed body is a 96-bit nonce (fresh
//   from the random source for every record), the AES-256-GCM cipher text and
//   its 128-bit tag, with (id, u64 sequence number) as associated data; the
//   key comes from the passphrase of the data files, the salt and iterations
//   by PBKDF2-HMAC-SHA-256. A record's sequence number is the header's first
//   one plus its position, so a record cannot be moved, left out or taken
//   into another journal without failing its check.
// The body (sealed: the plain text) is one step of the user's: the changes
// the list made for it, one after the other (so a torn append never leaves
// half a step, such as a moved item's new stamp without the move), each
//   u8 kind (ListChange::Kind), then
//   Insert    u32 index, text fullData, text extraInfo, text hotKeyString
//   Remove    u32 index
//   Move      u32 from, u32 to
//   SetText   u32 index, text fullData
//   SetFields u32 index, text extraInfo, text hotKeyString
//   Clear     nothing
//   where a text is u32 count of UTF-16 code units and the units.
//
// Reading stops at the first record that is cut short or fails its check;
// everything before it stands. A bad record at the very end (or followed only
// by zeros) is what a crash in the middle of an append leaves; a bad record
// followed by more is damage.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "data/main_data_dto.h"
#include "platform/platform.h"

namespace zelvar::journal {

// Which item file a journal applies to: the size and CRC-32 of its bytes.
// A missing file is the empty one.
struct StoreIdentity {
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  friend bool operator==(const StoreIdentity&, const StoreIdentity&) = default;
};
StoreIdentity IdentityOf(std::span<const std::uint8_t> bytes);

enum class Mode : std::uint8_t { Plain = 0, Sealed = 1 };

inline constexpr std::size_t kIdSize = 16;
inline constexpr std::size_t kSaltSize = 16;
inline constexpr std::size_t kHeaderSize = 84;
inline constexpr std::uint16_t kVersion = 1;

struct Header {
  Mode mode = Mode::Plain;
  std::array<std::uint8_t, kIdSize> id{};
  StoreIdentity base;
  std::uint64_t firstSeq = 1;
  std::uint64_t length = kHeaderSize;
  std::uint64_t generation = 1;
  std::uint32_t iterations = 0;
  std::array<std::uint8_t, kSaltSize> salt{};
  friend bool operator==(const Header&, const Header&) = default;
};

std::vector<std::uint8_t> EncodeHeader(const Header& header);
// nullopt unless the bytes begin with a whole, unchanged header of this version.
std::optional<Header> DecodeHeader(std::span<const std::uint8_t> file);

// Appends the bytes of one change to a body.
void EncodeChange(const ListChange& change, std::vector<std::uint8_t>& body);
// nullopt unless the bytes are one or more whole changes.
std::optional<std::vector<RecordedChange>> DecodeChanges(std::span<const std::uint8_t> body);

// Frames and checks the records of one journal.
class RecordCodec {
 public:
  // A sealed journal needs the cipher and its kAeadKeySize-byte key (which
  // the codec copies and wipes); a plain one neither.
  RecordCodec(const Header& header, platform::IAuthenticatedCipher* cipher, std::span<const std::uint8_t> key);
  ~RecordCodec();
  RecordCodec(const RecordCodec& other) = delete;
  RecordCodec& operator=(const RecordCodec& other) = delete;

  // The record of `body` at sequence number `seq`. Throws PlatformError when
  // the cipher fails.
  std::vector<std::uint8_t> Frame(std::uint64_t seq, std::span<const std::uint8_t> body) const;
  // The body of a whole record; nullopt when it fails its check.
  std::optional<std::vector<std::uint8_t>> Unframe(std::uint64_t seq, std::span<const std::uint8_t> record) const;

 private:
  std::array<std::uint8_t, kIdSize + 8> Associated(std::uint64_t seq) const;

  Mode mode_;
  std::array<std::uint8_t, kIdSize> id_;
  platform::IAuthenticatedCipher* cipher_;
  std::vector<std::uint8_t> key_;
};

enum class Tail {
  Clean,    // every byte belongs to a good record
  Torn,     // the end is the start of a record that was never finished
  Damaged,  // a bad record with more after it
};

struct ParsedJournal {
  struct Record {
    std::uint64_t seq = 0;
    std::size_t begin = 0;  // the record's bytes in the file
    std::size_t end = 0;
    std::vector<RecordedChange> changes;
  };
  std::vector<Record> records;  // the good ones, up to the first bad one
  Tail tail = Tail::Clean;
  // The first bad record is there whole: it failed its check rather than
  // being cut off (under an unknown key that is all one can tell).
  bool badRecordWhole = false;
};

// The records after the header. Never fails: what does not read is the tail.
// Records before sequence number `from` are passed over by their frames,
// unopened and left out.
ParsedJournal ParseRecords(std::span<const std::uint8_t> file, const Header& header, const RecordCodec& codec,
                           std::uint64_t from = 0);

}  // namespace zelvar::journal
