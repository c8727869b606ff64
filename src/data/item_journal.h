#pragma once
// The journal beside a store's item file: every change the store's list
// accepts is appended to it at once, so a crash or a killed process loses
// none of them (and the append reaches the disk moments later, see
// IAppendFile); at start it is replayed on top of the item file; every full
// write of the item file goes on with a journal of its own. Full writes are
// made off the user-interface thread from a snapshot of the list.
//
// Files, for a store folder F and name N:
//   F + N + ".jnl.1", F + N + ".jnl.2"  the journals (format:
//                       data/journal_format.h), used in turn: a full write
//                       starts the next one in the other file, and the older
//                       one stays until the write after that
//   F + N + ".new"      a full write's item file while it is written (not
//                       ".tmp": a complete ".tmp" is taken by the item files'
//                       reader at start, and this one may only take its name
//                       after the journal that goes with it is on the disk)
//
// What a user's list must survive, and how:
// - A crash at any point of an append: a record is framed with its length
//   and checked (CRC-32, or the GCM tag when sealed); reading stops at the
//   first record that is cut short or fails, so nothing is misread or
//   invented, and everything before it stands. A record is one step of the
//   user's (a stored clip and the item it pushed out), so a torn append
//   drops the step whole.
// - A crash at any point of a full write. A journal names the item file it
//   applies to by the size and CRC-32 of its bytes, and a start replays the
//   newest whole journal that belongs to the item file found there. In
//   order: the worker writes the new item file as ".new"; the
//   user-interface thread takes the records the snapshot does not hold; the
//   worker writes the next journal (those records on top of the new file)
//   into the other journal file, and only then lets ".new" take the item
//   file's name; the user-interface thread appends the records that came
//   meanwhile to the next journal and goes on there. A record stored while
//   the worker switched is in the older journal: the next journal goes on
//   with the same id and sequence numbers, so a start takes it from there.
//   No change is applied twice and none is dropped.
// - A journal that does not belong to the item file (a restored backup, a
//   lost file) or whose key this run does not have, and a damaged record in
//   the middle: a copy is kept under the file's name + ".broken-" + stamp
//   and the user is told once; a damaged journal's records before the damage
//   are still replayed.
// - A failing disk: an append that fails stops the appends (the file may end
//   in a torn record) and asks for a full write, which starts a new journal
//   from the records kept in memory; a full write that fails is reported
//   once and tried again later, and the journal keeps every change until a
//   write succeeds.
// - A change of protection (encryption switched, another password): the
//   next full write stores the item file in the new form and starts a new
//   journal (new id, new salt) under the new protection; that write finishes
//   on the user-interface thread, so that no record can fall between the
//   two keys.
// The journal records only what the list accepted: it hears of changes from
// the list itself (IListChangeSink), after the store's checks.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/journal_format.h"
#include "data/main_data_dto.h"
#include "platform/platform.h"
#include "settings/cryption.h"

namespace zelvar {

class ItemFiles;
class TCryptionService;

// The operating-system services a journal needs beyond the platform's.
struct JournalSeams {
  platform::IAuthenticatedCipher& cipher;
  platform::IWorker& worker;
  platform::IAppendFiles& appendFiles;
};

class ItemJournal final : public IListChangeSink {
 public:
  // Past these a full write is asked for, which starts the journal anew: at
  // the bound, replaying it at start stays well under the time of reading
  // the item file (about 1,000 clips of 1 KB), and a full write every so
  // many changes costs the worker little.
  static constexpr std::size_t kCompactRecords = 2000;
  static constexpr std::size_t kCompactBytes = std::size_t{2} << 20;
  // After a failed write, the next one is asked for after this many more records.
  static constexpr std::size_t kRetryRecords = 200;
  // PBKDF2 iterations of a new sealed journal (kept in its header).
  static constexpr std::uint32_t kIterations = 100000;

  using SnapshotSource = std::function<std::shared_ptr<const ItemSnapshot>()>;

  // `snapshot` gives the list as it is now; `withHotKeys` is the store's
  // setting, read at each write. The item files must be the store's own
  // (they know what its last read left unreadable).
  ItemJournal(platform::Platform& platform, const JournalSeams& seams, TCryptionService& cryption, ItemFiles& itemFiles,
              std::u16string folder, std::u16string name, const bool& withHotKeys, SnapshotSource snapshot);
  ~ItemJournal() override;
  ItemJournal(const ItemJournal&) = delete;
  ItemJournal& operator=(const ItemJournal&) = delete;

  // ---- Start-up, around the store's reading of its item file ----
  // Before the store reads: reads the journal and starts deriving its key on
  // the worker, while the user-interface thread reads the item file.
  void BeginOpen();
  // After the store has read its item file into the list (without the count
  // limit): the changes to replay on top of it, in order, step by step.
  std::vector<std::vector<RecordedChange>> Open();
  // How many steps the list took whole (all, unless a change did not fit it,
  // which counts as damage); from here on the journal records.
  void Opened(std::size_t applied);

  // ---- Recording (the list calls these) ----
  void Changed(const ListChange& change) noexcept override;
  void Commit() noexcept override;

  // ---- Full writes ----
  // Takes a snapshot now and writes it off the user-interface thread; then,
  // on this thread, `then(written)`. A write already running is followed by
  // one more. Nothing to write (no change since the last write): `then(true)`
  // at once, unless `evenUnchanged` (a save the user asked for writes).
  void WriteInBackground(std::function<void(bool written)> then = {}, bool evenUnchanged = false);
  // Waits for a write in progress and takes its result (the shut-down).
  void WaitForWrite();
  // Writes now, on this thread, after waiting for a write in progress. False when the store may not be
  // written this run. Throws ZelvarError when the write fails.
  bool WriteNow();
  // The protection changed: the item file is written in its new form and a
  // new journal starts, off the user-interface thread.
  void ProtectionChanged();
  // Forgets the changes since the last full write: the next start reads the
  // item file as it is (the shut-down of a run whose history is not saved).
  void DiscardUnsavedChanges();

  // Whether the list holds changes the item file does not.
  bool HasUnsavedChanges() const;
  // Whether changes are being recorded (false before Opened, and for a run
  // whose item file or journal could not be read).
  bool Recording() const { return active_; }
  std::size_t RecordsSinceWrite() const { return kept_.size(); }

 private:
  // Key material and passphrases: wiped when released.
  struct Secret {
    std::vector<std::uint8_t> bytes;
    Secret() = default;
    explicit Secret(std::vector<std::uint8_t> b) : bytes(std::move(b)) {}
    Secret(const Secret& other) = default;
    // The moved-from secret is left empty: nothing of it stays behind to wipe.
    Secret(Secret&& other) noexcept : bytes(std::move(other.bytes)) { other.bytes.clear(); }
    Secret& operator=(const Secret& other);
    Secret& operator=(Secret&& other) noexcept;
    ~Secret();
    friend bool operator==(const Secret& a, const Secret& b) { return a.bytes == b.bytes; }
  };
  // How the journal is protected: sealed under a key from the passphrase, or plain.
  struct Protection {
    bool sealed = false;
    Secret secret;  // the passphrase's UTF-16 LE bytes
    friend bool operator==(const Protection& a, const Protection& b) = default;
  };
  // A journal the records go to: its header, its protection and the codec of its key.
  struct Lineage {
    journal::Header header;
    Protection protection;
    Secret key;
    std::shared_ptr<const journal::RecordCodec> codec;
  };
  struct Kept {
    std::uint64_t seq = 0;
    std::vector<std::uint8_t> record;
  };
  struct WriteState;
  struct OpenState;

  Protection CurrentProtection() const;
  std::vector<Protection> CandidateProtections() const;
  // A journal with a new id; sealed ones under the key of `salt`.
  Lineage NewLineage(const Protection& protection, Secret key,
                     const std::array<std::uint8_t, journal::kSaltSize>& salt);
  Lineage LineageOf(const journal::Header& header, const Protection& protection, Secret key);
  Secret DeriveNow(const Protection& protection, const std::array<std::uint8_t, journal::kSaltSize>& salt,
                   std::uint32_t iterations);

  std::u16string Full(std::u16string_view suffix) const;
  std::u16string JournalPath(int slot) const;
  std::u16string StoreFilePath() const;
  std::optional<journal::StoreIdentity> StoreFileIdentity();
  std::optional<std::vector<std::uint8_t>> ReadIfPresent(const std::u16string& path, bool& failed);
  // Keeps a copy of a journal's bytes under its name + ".broken-" + stamp
  // (the file itself is then replaced); the copy's path, or empty when it
  // could not be written.
  std::u16string KeepCopy(const std::u16string& path, const std::vector<std::uint8_t>& bytes);
  void Report(std::u16string_view text, const std::u16string& path, const std::u16string& keptAs);

  std::vector<std::uint8_t> JournalBytes(const Lineage& lineage, const std::deque<Kept>& records) const;
  // Re-frames records under another lineage; throws when one does not open.
  std::deque<Kept> Reframe(const std::deque<Kept>& records, const Lineage& from, const Lineage& to) const;
  // Writes a journal whole into the other file and goes on there.
  void StartAnew(Lineage lineage, std::deque<Kept> records);
  void CreateFolder();
  void WriteFile(const std::u16string& path, const std::vector<std::uint8_t>& bytes);
  void DeleteQuietly(const std::u16string& path);

  bool NeedsWrite() const;
  std::shared_ptr<WriteState> PrepareWrite(bool sync);
  void StartBackground(std::vector<std::function<void(bool)>> thens);
  // The steps of a full write, in order: the item file (worker), the next
  // journal's records (this thread), the switch (worker, or here), going on
  // in the next journal (this thread), the end.
  static void WriteItemFile(WriteState& state);
  void ItemFileWritten(const std::shared_ptr<WriteState>& state);
  static void Switch(WriteState& state);
  void Switched(const std::shared_ptr<WriteState>& state);
  void Finish(const std::shared_ptr<WriteState>& state);
  // Asks for a full write when the journal has grown past its bounds or
  // cannot take appends.
  void CompactIfDue();

  platform::Platform& platform_;
  JournalSeams seams_;
  TCryptionService& cryption_;
  ItemFiles& itemFiles_;
  const std::u16string folder_;
  const std::u16string name_;
  const bool& withHotKeys_;
  SnapshotSource snapshot_;

  std::unique_ptr<OpenState> opening_;
  bool active_ = false;
  int slot_ = 0;  // the journal file in use
  Lineage lineage_;
  std::deque<Kept> kept_;  // every record since the item file was last written, on disk or not
  std::size_t keptBytes_ = 0;
  std::uint64_t nextSeq_ = 1;
  std::vector<std::uint8_t> step_;  // the changes of the step not yet committed
  std::unique_ptr<platform::IAppendFile> appendFile_;
  bool broken_ = false;             // the journal on disk takes no more appends
  std::uint64_t changes_ = 0;       // every change heard of, recorded or not
  std::uint64_t unrecordedAt_ = 0;  // the last change that could not be recorded (0: none)
  bool headerPending_ = false;      // no journal file yet: the first append writes its header

  bool writing_ = false;
  std::vector<std::function<void(bool)>> thens_;
  bool again_ = false;
  bool againEvenUnchanged_ = false;
  std::vector<std::function<void(bool)>> againThens_;
  bool lastWriteFailed_ = false;
  bool failureReported_ = false;
  bool protectionPending_ = false;
  std::size_t nextAttemptAt_ = 0;  // no write is asked for by recording before this many records
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelvar
