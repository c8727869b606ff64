#include "data/item_journal.h"

#include <algorithm>
#include <exception>

#include "base/date_time.h"
#include "base/error.h"
#include "base/rc4.h"
#include "base/text.h"
#include "common/file_utils.h"
#include "common/message_boxes.h"
#include "common/messages.h"
#include "data/item_files.h"
#include "settings/cryption_service.h"

namespace zelvar {

namespace {

constexpr std::u16string_view kJournalExt = u".jnl";
constexpr std::u16string_view kNextJournalExt = u".jnl.new";
constexpr std::u16string_view kWritingExt = u".new";
constexpr std::u16string_view kPlainExt = u".xml";
constexpr std::u16string_view kEncryptedExt = u".dat";
constexpr std::u16string_view kBrokenInfix = u".broken-";
constexpr std::u16string_view kStampFormat = u"yyyymmdd_hhnnsszzz";

// A file operation that may meet a file held for a moment by another program
// (a virus scanner, a backup): kFileAttempts tries, kFileRetryMs apart.
template <typename F>
auto Retry(platform::IClock& clock, F&& attempt) -> decltype(attempt()) {
  for (int i = 1;; ++i) {
    try {
      return attempt();
    } catch (const std::exception&) {
      if (i >= kFileAttempts) throw;
    }
    clock.Sleep(kFileRetryMs);
  }
}

void Wipe(std::u16string& text) {
  WipeSecret(text.data(), text.size() * sizeof(char16_t));
  text.clear();
}

std::u16string WriteError(std::u16string_view path, const std::exception& e) {
  return std::u16string(msg::kItemFileWriteErr) + std::u16string(path) + u"]" + ErrorText(e);
}

template <std::size_t N>
std::array<std::uint8_t, N> RandomArray(platform::IAuthenticatedCipher& cipher) {
  std::array<std::uint8_t, N> bytes{};
  cipher.RandomBytes(bytes);
  return bytes;
}

}  // namespace

// ---- Key material ------------------------------------------------------------

ItemJournal::Secret& ItemJournal::Secret::operator=(const Secret& other) {
  if (this != &other) {
    WipeSecret(bytes.data(), bytes.size());
    bytes = other.bytes;
  }
  return *this;
}

ItemJournal::Secret::~Secret() { WipeSecret(bytes.data(), bytes.size()); }

// ---- State of a start and of a write -----------------------------------------

// Keys derived on the worker while the store reads its item file.
struct DerivedKeys {
  struct Entry {
    std::array<std::uint8_t, journal::kSaltSize> salt{};
    std::uint32_t iterations = 0;
    std::vector<std::uint8_t> secret;
    std::vector<std::uint8_t> key;  // empty when the derivation failed
  };
  std::vector<Entry> entries;
  ~DerivedKeys() {
    for (Entry& e : entries) {
      WipeSecret(e.secret.data(), e.secret.size());
      WipeSecret(e.key.data(), e.key.size());
    }
  }
};

struct ItemJournal::OpenState {
  bool readFailed = false;
  std::optional<std::vector<std::uint8_t>> journal;  // ".jnl"
  std::optional<std::vector<std::uint8_t>> next;     // ".jnl.new"
  std::shared_ptr<DerivedKeys> derived;
  // What Open found.
  bool usable = false;
  journal::StoreIdentity current;
  const std::vector<std::uint8_t>* used = nullptr;  // the bytes of the journal replayed
  std::u16string usedPath;
  std::optional<Lineage> lineage;  // of the journal replayed
  std::deque<Kept> kept;           // its records
  std::size_t total = 0;
  bool rewrite = false;
  bool keptCopy = false;
};

struct ItemJournal::WriteState {
  // Fixed when the write starts, on the user-interface thread.
  std::shared_ptr<const ItemSnapshot> snapshot;
  std::optional<CryptionKey> fileKey;
  bool withHotKeys = false;
  std::u16string temp;  // full paths
  std::u16string target;
  std::u16string other;
  platform::IFileSystem* files = nullptr;
  platform::IClock* clock = nullptr;
  platform::IAuthenticatedCipher* cipher = nullptr;
  std::uint64_t lastSeq = 0;  // the last record the snapshot holds
  std::uint64_t changes = 0;  // changes heard of when it was taken
  Protection protection;      // the journal goes on under this
  bool freshKey = false;      // ... with a new salt, whose key the worker derives
  std::array<std::uint8_t, journal::kSaltSize> salt{};
  std::optional<std::u16string> error;  // set before the worker when preparing failed
  // Results, from the worker.
  bool written = false;
  journal::StoreIdentity identity;
  Secret key;
};

// ---- Construction ------------------------------------------------------------

ItemJournal::ItemJournal(platform::Platform& platform, const JournalSeams& seams, TCryptionService& cryption,
                         ItemFiles& itemFiles, std::u16string folder, std::u16string name, bool withHotKeys,
                         SnapshotSource snapshot)
    : platform_(platform),
      seams_(seams),
      cryption_(cryption),
      itemFiles_(itemFiles),
      folder_(std::move(folder)),
      name_(std::move(name)),
      withHotKeys_(withHotKeys),
      snapshot_(std::move(snapshot)) {}

ItemJournal::~ItemJournal() {
  // A write still on the worker finishes into nothing.
  *alive_ = false;
}

std::u16string ItemJournal::Full(std::u16string_view suffix) const {
  return platform_.Files().ExpandPath(folder_ + name_ + std::u16string(suffix));
}

ItemJournal::Protection ItemJournal::CurrentProtection() const {
  std::optional<std::u16string> passphrase = cryption_.DataPassphrase();
  Protection protection;
  if (!passphrase) return protection;
  protection.sealed = true;
  protection.secret = Secret(Utf16ToLeBytes(*passphrase));
  Wipe(*passphrase);
  return protection;
}

std::vector<ItemJournal::Protection> ItemJournal::CandidateProtections() const {
  // As the item files are read: the current key first, then the keys of the
  // protection before a change (the built-in key, the password of this run).
  std::vector<Protection> candidates;
  auto add = [&](std::u16string passphrase) {
    Protection p;
    p.sealed = true;
    p.secret = Secret(Utf16ToLeBytes(passphrase));
    Wipe(passphrase);
    if (std::find(candidates.begin(), candidates.end(), p) == candidates.end()) candidates.push_back(std::move(p));
  };
  if (std::optional<std::u16string> current = cryption_.DataPassphrase()) add(std::move(*current));
  add(cryption_.BuiltInPassphrase());
  if (!cryption_.Password().empty()) add(cryption_.Password());
  return candidates;
}

ItemJournal::Lineage ItemJournal::LineageOf(const journal::Header& header, const Protection& protection, Secret key) {
  Lineage lineage;
  lineage.header = header;
  lineage.protection = protection;
  lineage.key = std::move(key);
  lineage.codec = std::make_shared<const journal::RecordCodec>(
      header, header.mode == journal::Mode::Sealed ? &seams_.cipher : nullptr, lineage.key.bytes);
  return lineage;
}

ItemJournal::Lineage ItemJournal::NewLineage(const Protection& protection, Secret key,
                                             const std::array<std::uint8_t, journal::kSaltSize>& salt) {
  journal::Header header;
  header.mode = protection.sealed ? journal::Mode::Sealed : journal::Mode::Plain;
  header.id = RandomArray<journal::kIdSize>(seams_.cipher);
  if (protection.sealed) {
    header.iterations = kIterations;
    header.salt = salt;
  }
  return LineageOf(header, protection, std::move(key));
}

ItemJournal::Secret ItemJournal::DeriveNow(const Protection& protection,
                                           const std::array<std::uint8_t, journal::kSaltSize>& salt,
                                           std::uint32_t iterations) {
  return Secret(seams_.cipher.DeriveKey(protection.secret.bytes, salt, iterations, platform::kAeadKeySize));
}

// ---- Files -------------------------------------------------------------------

std::u16string ItemJournal::StoreFilePath() const {
  // The file the store reads first: the form of the current protection, or
  // the other one that a change of protection left.
  std::optional<std::u16string> passphrase = cryption_.DataPassphrase();
  const bool encrypted = passphrase.has_value();
  if (passphrase) Wipe(*passphrase);
  const std::u16string own = Full(encrypted ? kEncryptedExt : kPlainExt);
  const std::u16string other = Full(encrypted ? kPlainExt : kEncryptedExt);
  auto& files = platform_.Files();
  return files.FileExists(own) || !files.FileExists(other) ? own : other;
}

std::optional<journal::StoreIdentity> ItemJournal::StoreFileIdentity() {
  auto& files = platform_.Files();
  const std::u16string path = StoreFilePath();
  if (!files.FileExists(path)) return journal::IdentityOf({});
  try {
    return journal::IdentityOf(Retry(platform_.Clock(), [&] { return files.ReadFile(path); }));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::vector<std::uint8_t>> ItemJournal::ReadIfPresent(const std::u16string& path, bool& failed) {
  auto& files = platform_.Files();
  if (!files.FileExists(path)) return std::nullopt;
  try {
    return Retry(platform_.Clock(), [&] { return files.ReadFile(path); });
  } catch (const std::exception&) {
    failed = true;
    return std::nullopt;
  }
}

void ItemJournal::CreateFolder() {
  auto& files = platform_.Files();
  const std::u16string folder = ExtractFileDir(Full(kJournalExt));
  if (!folder.empty() && !files.DirectoryExists(folder)) files.CreateDirectories(folder);
}

void ItemJournal::WriteFile(const std::u16string& path, const std::vector<std::uint8_t>& bytes) {
  auto& files = platform_.Files();
  Retry(platform_.Clock(), [&] { files.WriteFile(path, bytes); });
}

void ItemJournal::ReplaceFile(const std::u16string& from, const std::u16string& to) {
  auto& files = platform_.Files();
  Retry(platform_.Clock(), [&] { files.ReplaceFile(from, to); });
}

void ItemJournal::DeleteQuietly(const std::u16string& path) {
  try {
    auto& files = platform_.Files();
    if (files.FileExists(path)) files.DeleteFile(path);
  } catch (const std::exception&) {
    // Left over: the next write replaces it, and a start tells it from the real one.
  }
}

std::u16string ItemJournal::KeepCopy(const std::u16string& path, const std::vector<std::uint8_t>& bytes) {
  try {
    auto& files = platform_.Files();
    const std::u16string first =
        path + std::u16string(kBrokenInfix) + FormatDateTime(kStampFormat, platform_.Clock().Now());
    std::u16string target = first;
    for (int n = 2; files.FileExists(target); ++n) target = first + u"-" + ToU16(n);
    WriteFile(target, bytes);
    return target;
  } catch (const std::exception&) {
    return {};
  }
}

void ItemJournal::Report(std::u16string_view text, const std::u16string& path, const std::u16string& keptAs) {
  std::u16string message(text);
  message += path;
  message += u"\r\n";
  if (keptAs.empty()) {
    message += msg::kJournalCopyFailed;
  } else {
    message += std::u16string(msg::kItemFileKeptAs) + keptAs;
  }
  ShowWarning(platform_, message);
}

std::vector<std::uint8_t> ItemJournal::JournalBytes(const Lineage& lineage, const std::deque<Kept>& records) const {
  journal::Header header = lineage.header;
  header.length = journal::kHeaderSize;
  for (const Kept& k : records) header.length += k.record.size();
  std::vector<std::uint8_t> bytes = journal::EncodeHeader(header);
  bytes.reserve(header.length);
  for (const Kept& k : records) bytes.insert(bytes.end(), k.record.begin(), k.record.end());
  return bytes;
}

std::deque<ItemJournal::Kept> ItemJournal::Reframe(const std::deque<Kept>& records, const Lineage& from,
                                                   const Lineage& to) const {
  std::deque<Kept> out;
  std::uint64_t seq = to.header.firstSeq;
  for (const Kept& k : records) {
    std::optional<std::vector<std::uint8_t>> body = from.codec->Unframe(k.seq, k.record);
    if (!body) throw ZelvarError(std::u16string(msg::kJournalUnreadable));
    out.push_back(Kept{seq, to.codec->Frame(seq, *body)});
    WipeSecret(body->data(), body->size());
    ++seq;
  }
  return out;
}

// ---- Start-up ------------------------------------------------------------------

void ItemJournal::BeginOpen() {
  opening_ = std::make_unique<OpenState>();
  OpenState& o = *opening_;
  o.journal = ReadIfPresent(Full(kJournalExt), o.readFailed);
  o.next = ReadIfPresent(Full(kNextJournalExt), o.readFailed);
  if (o.readFailed) return;

  // The keys the start will most likely need, derived meanwhile on the
  // worker: that of each sealed journal found (under the current passphrase,
  // or the built-in one when encryption is off now), and that of a new
  // journal when there is no sealed one yet.
  const Protection current = CurrentProtection();
  Protection first = current;
  if (!first.sealed) {
    std::u16string builtIn = cryption_.BuiltInPassphrase();
    first.secret = Secret(Utf16ToLeBytes(builtIn));
    Wipe(builtIn);
  }
  auto derived = std::make_shared<DerivedKeys>();
  bool sealedFound = false;
  for (const auto* bytes : {&o.journal, &o.next}) {
    if (!*bytes) continue;
    const std::optional<journal::Header> header = journal::DecodeHeader(**bytes);
    if (!header || header->mode != journal::Mode::Sealed) continue;
    sealedFound = true;
    const bool known = std::any_of(derived->entries.begin(), derived->entries.end(), [&](const DerivedKeys::Entry& e) {
      return e.salt == header->salt && e.iterations == header->iterations;
    });
    if (!known) derived->entries.push_back({header->salt, header->iterations, first.secret.bytes, {}});
  }
  if (current.sealed && !sealedFound) {
    derived->entries.push_back({RandomArray<journal::kSaltSize>(seams_.cipher), kIterations, current.secret.bytes, {}});
  }
  o.derived = derived;
  if (derived->entries.empty()) return;
  platform::IAuthenticatedCipher* cipher = &seams_.cipher;
  seams_.worker.Post(
      [derived, cipher] {
        for (DerivedKeys::Entry& e : derived->entries) {
          try {
            e.key = cipher->DeriveKey(e.secret, e.salt, e.iterations, platform::kAeadKeySize);
          } catch (const std::exception&) {
            // Derived again on the user-interface thread when it is needed.
          }
        }
      },
      {});
}

std::vector<std::vector<RecordedChange>> ItemJournal::Open() {
  if (!opening_) BeginOpen();
  OpenState& o = *opening_;
  // The keys derived meanwhile.
  seams_.worker.Drain();
  active_ = false;
  if (itemFiles_.WritesBlocked(folder_, name_)) return {};  // the store is not written this run either
  const std::optional<journal::StoreIdentity> current = o.readFailed ? std::nullopt : StoreFileIdentity();
  if (!current) {
    // Nothing of it may be replaced or lost: neither the journal nor the
    // store is written this run.
    ShowWarning(platform_, std::u16string(msg::kJournalReadFailed) + Full(kJournalExt));
    return {};
  }
  o.usable = true;
  o.current = *current;
  o.rewrite = true;  // unless the journal found can simply go on

  // The next journal of a full write whose item file took its name, or else
  // the journal; a next journal that does not belong never got that far.
  const std::u16string journalPath = Full(kJournalExt);
  const std::u16string nextPath = Full(kNextJournalExt);
  if (o.next) {
    const std::optional<journal::Header> header = journal::DecodeHeader(*o.next);
    // Only whole: one cut short was never renamed, and the journal it was to
    // follow still holds every change.
    if (header && header->base == o.current && o.next->size() >= header->length) {
      o.used = &*o.next;
      o.usedPath = nextPath;
    } else {
      DeleteQuietly(nextPath);
    }
  }
  if (o.used == nullptr && o.journal) {
    o.used = &*o.journal;
    o.usedPath = journalPath;
  }
  if (o.used == nullptr || o.used->empty()) return {};
  const std::vector<std::uint8_t>& bytes = *o.used;

  const std::optional<journal::Header> header = journal::DecodeHeader(bytes);
  if (!header) {
    // A header cut off before it was whole holds no record yet.
    if (bytes.size() > journal::kHeaderSize) Report(msg::kJournalUnreadable, o.usedPath, KeepCopy(o.usedPath, bytes));
    return {};
  }

  journal::ParsedJournal parsed;
  if (header->mode == journal::Mode::Plain) {
    o.lineage = LineageOf(*header, Protection{}, Secret{});
    parsed = journal::ParseRecords(bytes, *header, *o.lineage->codec);
  } else {
    for (const Protection& candidate : CandidateProtections()) {
      Secret key;
      for (const DerivedKeys::Entry& e : o.derived ? o.derived->entries : std::vector<DerivedKeys::Entry>{}) {
        if (e.salt == header->salt && e.iterations == header->iterations && e.secret == candidate.secret.bytes &&
            !e.key.empty())
          key = Secret(e.key);
      }
      try {
        if (key.bytes.empty()) key = DeriveNow(candidate, header->salt, header->iterations);
        Lineage lineage = LineageOf(*header, candidate, std::move(key));
        journal::ParsedJournal tried = journal::ParseRecords(bytes, *header, *lineage.codec);
        // A key is right when a record opens under it; with no whole record
        // there is nothing to open and nothing to lose.
        if (!tried.records.empty() || tried.tail == journal::Tail::Clean || !tried.badRecordWhole) {
          parsed = std::move(tried);
          o.lineage = std::move(lineage);
          break;
        }
      } catch (const std::exception&) {
        // Another key may still open it.
      }
    }
    if (!o.lineage) {
      Report(msg::kJournalUnreadable, o.usedPath, KeepCopy(o.usedPath, bytes));
      return {};
    }
  }

  if (o.lineage->header.base != o.current) {
    // Not the changes of this item file (restored from a backup, or lost).
    if (!parsed.records.empty() || parsed.tail == journal::Tail::Damaged)
      Report(msg::kJournalNotThisFile, o.usedPath, KeepCopy(o.usedPath, bytes));
    o.lineage.reset();
    return {};
  }
  // Shorter than it was first written: cut, not torn by an append.
  if (bytes.size() < header->length) parsed.tail = journal::Tail::Damaged;
  if (parsed.tail == journal::Tail::Damaged) {
    Report(msg::kJournalDamaged, o.usedPath, KeepCopy(o.usedPath, bytes));
    o.keptCopy = true;
  }
  // It goes on as it is when it is whole, is the journal itself and is
  // under the current protection.
  o.rewrite = parsed.tail != journal::Tail::Clean || o.usedPath != journalPath ||
              !(o.lineage->protection == CurrentProtection());

  std::vector<std::vector<RecordedChange>> changes;
  changes.reserve(parsed.records.size());
  for (journal::ParsedJournal::Record& r : parsed.records) {
    o.kept.push_back(Kept{r.seq, std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(r.begin),
                                                           bytes.begin() + static_cast<std::ptrdiff_t>(r.end))});
    changes.push_back(std::move(r.changes));
  }
  o.total = changes.size();
  return changes;
}

void ItemJournal::Opened(std::size_t applied) {
  if (!opening_) return;
  const std::unique_ptr<OpenState> o = std::move(opening_);
  if (!o->usable) return;  // read-only this run: the journal stays as it is

  if (applied < o->total) {
    // A change that does not fit the list is damage the checks did not see.
    if (!o->keptCopy) Report(msg::kJournalDamaged, o->usedPath, KeepCopy(o->usedPath, *o->used));
    o->kept.resize(applied);
    o->rewrite = true;
  }
  if (!o->rewrite && o->lineage) {
    lineage_ = std::move(*o->lineage);
    kept_ = std::move(o->kept);
    nextSeq_ = lineage_.header.firstSeq + kept_.size();
  } else {
    // A new journal on top of the item file, holding the changes replayed,
    // under the current protection: with the key of the journal found when
    // its protection is the current one, else with a new salt.
    const Protection current = CurrentProtection();
    Lineage next;
    try {
      if (o->lineage && o->lineage->protection == current) {
        journal::Header header = o->lineage->header;
        header.id = RandomArray<journal::kIdSize>(seams_.cipher);
        next = LineageOf(header, current, o->lineage->key);
      } else if (current.sealed) {
        const DerivedKeys::Entry* fresh = nullptr;
        if (o->derived) {
          for (const DerivedKeys::Entry& e : o->derived->entries) {
            if (e.iterations == kIterations && e.secret == current.secret.bytes && !e.key.empty()) fresh = &e;
          }
        }
        const auto salt = fresh != nullptr ? fresh->salt : RandomArray<journal::kSaltSize>(seams_.cipher);
        next = NewLineage(current, fresh != nullptr ? Secret(fresh->key) : DeriveNow(current, salt, kIterations), salt);
      } else {
        next = NewLineage(current, Secret{}, {});
      }
      next.header.base = o->current;
      next.header.firstSeq = 1;
      kept_ = o->lineage ? Reframe(o->kept, *o->lineage, next) : std::deque<Kept>{};
      lineage_ = std::move(next);
      nextSeq_ = lineage_.header.firstSeq + kept_.size();
    } catch (const std::exception&) {
      // No key for a new journal: the changes stay in the list, and a full
      // write is asked for below.
      unrecordedAt_ = 1;
      kept_.clear();
    }
    const std::u16string nextPath = Full(kNextJournalExt);
    if (lineage_.codec && kept_.empty() && !platform_.Files().FileExists(Full(kJournalExt))) {
      // Nothing to keep and nothing to replace: the file starts with the first append.
      headerPending_ = true;
    } else if (lineage_.codec) {
      try {
        CreateFolder();
        WriteFile(nextPath, JournalBytes(lineage_, kept_));
        try {
          ReplaceFile(nextPath, Full(kJournalExt));
        } catch (const std::exception&) {
          nextPending_ = true;  // it is on the disk and belongs: the next start takes it
          broken_ = true;
        }
      } catch (const std::exception&) {
        broken_ = true;
      }
    } else {
      broken_ = true;
    }
  }
  keptBytes_ = 0;
  for (const Kept& k : kept_) keptBytes_ += k.record.size();
  active_ = true;
  CompactIfDue();
}

// ---- Recording -------------------------------------------------------------------

void ItemJournal::Changed(const ListChange& change) noexcept {
  if (!active_) return;
  ++changes_;
  try {
    journal::EncodeChange(change, step_);
  } catch (...) {
    // The list holds it; only a full write keeps it now.
    step_.clear();
    unrecordedAt_ = changes_;
  }
}

void ItemJournal::Commit() noexcept {
  if (!active_) return;
  if (!step_.empty()) {
    try {
      // One record per step of the user's: a torn append drops it whole.
      if (!lineage_.codec) throw ZelvarError(std::u16string(msg::kJournalUnreadable));
      std::vector<std::uint8_t> record = lineage_.codec->Frame(nextSeq_, step_);
      if (!broken_) {
        try {
          if (!appendFile_) {
            if (headerPending_) CreateFolder();
            appendFile_ = seams_.appendFiles.OpenForAppend(Full(kJournalExt));
          }
          if (headerPending_) {
            journal::Header header = lineage_.header;
            header.length = journal::kHeaderSize;
            std::vector<std::uint8_t> first = journal::EncodeHeader(header);
            first.insert(first.end(), record.begin(), record.end());
            appendFile_->Append(first);
            headerPending_ = false;
          } else {
            appendFile_->Append(record);
          }
        } catch (...) {
          // The file may end in a torn record now: nothing more goes after it.
          broken_ = true;
          appendFile_.reset();
        }
      }
      keptBytes_ += record.size();
      kept_.push_back(Kept{nextSeq_++, std::move(record)});
    } catch (...) {
      unrecordedAt_ = changes_;
    }
    WipeSecret(step_.data(), step_.size());
    step_.clear();
  }
  try {
    CompactIfDue();
  } catch (...) {
    // Asked for again with the next change.
  }
}

void ItemJournal::CompactIfDue() {
  if (writing_ || kept_.size() < nextAttemptAt_) return;
  const bool due = broken_ || unrecordedAt_ != 0 || kept_.size() >= kCompactRecords || keptBytes_ >= kCompactBytes;
  if (due) WriteInBackground();
}

// ---- Full writes -------------------------------------------------------------------

bool ItemJournal::HasUnsavedChanges() const { return !kept_.empty() || unrecordedAt_ != 0; }

bool ItemJournal::NeedsWrite() const {
  return HasUnsavedChanges() || broken_ || nextPending_ || lastWriteFailed_ || protectionPending_ ||
         !(CurrentProtection() == lineage_.protection);
}

std::shared_ptr<ItemJournal::WriteState> ItemJournal::PrepareWrite() {
  auto state = std::make_shared<WriteState>();
  try {
    if (!itemFiles_.PrepareWrite(folder_, name_)) return nullptr;
    state->snapshot = snapshot_();
    state->fileKey = cryption_.DataFileKey();
    state->withHotKeys = withHotKeys_;
    state->temp = Full(kWritingExt);
    state->target = Full(state->fileKey ? kEncryptedExt : kPlainExt);
    state->other = Full(state->fileKey ? kPlainExt : kEncryptedExt);
    state->files = &platform_.Files();
    state->clock = &platform_.Clock();
    state->cipher = &seams_.cipher;
    state->lastSeq = nextSeq_ - 1;
    state->changes = changes_;
    state->protection = CurrentProtection();
    if (state->protection.sealed && (!lineage_.codec || !(state->protection == lineage_.protection))) {
      state->freshKey = true;
      state->salt = RandomArray<journal::kSaltSize>(seams_.cipher);
    }
  } catch (const std::exception& e) {
    state->snapshot.reset();
    state->error = ErrorText(e);
  }
  return state;
}

// On the worker: nothing here touches the journal or the list.
void ItemJournal::RunWrite(WriteState& state) {
  if (state.error) return;
  try {
    std::vector<std::uint8_t> bytes;
    if (state.fileKey) {
      std::u16string text = EncryptedItemFileText(*state.snapshot, state.withHotKeys);
      bytes = EncryptText(text, *state.fileKey);
      WipeSecret(text.data(), text.size() * sizeof(char16_t));
    } else {
      bytes = PlainItemFileBytes(*state.snapshot, state.withHotKeys);
    }
    state.snapshot.reset();
    state.identity = journal::IdentityOf(bytes);
    try {
      Retry(*state.clock, [&] { state.files->WriteFile(state.temp, bytes); });
    } catch (const std::exception& e) {
      state.error = WriteError(state.temp, e);
      return;
    }
    if (state.freshKey)
      state.key = Secret(
          state.cipher->DeriveKey(state.protection.secret.bytes, state.salt, kIterations, platform::kAeadKeySize));
    state.written = true;
  } catch (const std::exception& e) {
    state.error = ErrorText(e);
  }
}

std::optional<std::u16string> ItemJournal::FinishWrite(WriteState& state) {
  if (!state.written) return state.error.value_or(std::u16string(msg::kStoreSaveFailed));
  const std::u16string journalPath = Full(kJournalExt);
  const std::u16string nextPath = Full(kNextJournalExt);

  // The journal that goes with the new item file: the changes the snapshot
  // does not hold, under the protection the file was written with.
  std::deque<Kept> later;
  for (const Kept& k : kept_)
    if (k.seq > state.lastSeq) later.push_back(k);
  Lineage next;
  const bool reframed = !lineage_.codec || !(state.protection == lineage_.protection);
  try {
    if (!reframed) {
      next = lineage_;
      next.header.firstSeq = state.lastSeq + 1;
    } else {
      next = NewLineage(state.protection, std::move(state.key), state.salt);
      later = lineage_.codec ? Reframe(later, lineage_, next) : std::deque<Kept>{};
    }
    next.header.base = state.identity;
    WriteFile(nextPath, JournalBytes(next, later));
  } catch (const std::exception& e) {
    DeleteQuietly(nextPath);
    DeleteQuietly(state.temp);
    return WriteError(nextPath, e);
  }
  // The item file takes its name: from here on the next journal is the one.
  try {
    ReplaceFile(state.temp, state.target);
  } catch (const std::exception& e) {
    DeleteQuietly(nextPath);
    return WriteError(state.target, e);
  }
  appendFile_.reset();
  bool taken = true;
  try {
    ReplaceFile(nextPath, journalPath);
  } catch (const std::exception&) {
    // The next start takes it. Appends to the old journal would be lost with
    // it; the records stay in memory until a write takes its place.
    taken = false;
  }
  lineage_ = std::move(next);
  kept_ = std::move(later);
  if (reframed) nextSeq_ = lineage_.header.firstSeq + kept_.size();
  keptBytes_ = 0;
  for (const Kept& k : kept_) keptBytes_ += k.record.size();
  broken_ = !taken;
  nextPending_ = !taken;
  headerPending_ = false;
  if (unrecordedAt_ != 0 && unrecordedAt_ <= state.changes) unrecordedAt_ = 0;
  DeleteQuietly(state.other);
  lastWriteFailed_ = false;
  failureReported_ = false;
  nextAttemptAt_ = 0;
  if (lineage_.protection == CurrentProtection()) protectionPending_ = false;
  return std::nullopt;
}

void ItemJournal::WriteInBackground(std::function<void(bool written)> then) {
  std::vector<std::function<void(bool)>> thens;
  if (then) thens.push_back(std::move(then));
  if (!active_) {
    for (auto& t : thens) t(false);
    return;
  }
  if (writing_) {
    again_ = true;
    for (auto& t : thens) againThens_.push_back(std::move(t));
    return;
  }
  if (!NeedsWrite()) {
    for (auto& t : thens) t(true);
    return;
  }
  StartBackground(std::move(thens));
}

void ItemJournal::StartBackground(std::vector<std::function<void(bool)>> thens) {
  std::shared_ptr<WriteState> state = PrepareWrite();
  if (!state) {
    for (auto& t : thens) t(false);
    return;
  }
  writing_ = true;
  thens_ = std::move(thens);
  const std::weak_ptr<bool> alive = alive_;
  seams_.worker.Post([state] { RunWrite(*state); },
                     [this, alive, state] {
                       const auto live = alive.lock();
                       if (live && *live) Completed(state);
                     });
}

void ItemJournal::Completed(const std::shared_ptr<WriteState>& state) {
  writing_ = false;
  std::optional<std::u16string> error;
  try {
    error = FinishWrite(*state);
  } catch (const std::exception& e) {
    error = ErrorText(e);
  }
  std::vector<std::function<void(bool)>> thens = std::move(thens_);
  thens_.clear();
  if (error) {
    lastWriteFailed_ = true;
    nextAttemptAt_ = kept_.size() + kRetryRecords;
  }
  // A write asked for meanwhile starts before anyone is told anything: the
  // message box below runs a message loop.
  if (again_) {
    again_ = false;
    std::vector<std::function<void(bool)>> again = std::move(againThens_);
    againThens_.clear();
    if (NeedsWrite()) {
      StartBackground(std::move(again));
    } else {
      for (auto& t : again) t(true);
    }
  }
  for (auto& t : thens) t(!error);
  if (error) Failed(*error);
}

void ItemJournal::Failed(const std::u16string& error) {
  if (failureReported_) return;
  failureReported_ = true;
  ShowError(platform_, std::u16string(msg::kStoreSaveFailed) + u"\r\n" + error);
}

void ItemJournal::WaitForWrite() { seams_.worker.Drain(); }

bool ItemJournal::WriteNow() {
  WaitForWrite();
  if (!active_) return false;
  if (!NeedsWrite()) return true;
  std::shared_ptr<WriteState> state = PrepareWrite();
  if (!state) return false;
  RunWrite(*state);
  std::optional<std::u16string> error = FinishWrite(*state);
  if (error) {
    lastWriteFailed_ = true;
    throw ZelvarError(*error);
  }
  return true;
}

void ItemJournal::ProtectionChanged() {
  protectionPending_ = true;
  WriteInBackground();
}

void ItemJournal::DiscardUnsavedChanges() {
  WaitForWrite();
  if (!active_) return;
  const std::optional<journal::StoreIdentity> identity = StoreFileIdentity();
  if (!identity) return;
  Lineage next = lineage_;
  next.header.base = *identity;
  next.header.firstSeq = nextSeq_;
  const std::u16string nextPath = Full(kNextJournalExt);
  try {
    CreateFolder();
    WriteFile(nextPath, JournalBytes(next, {}));
    appendFile_.reset();
    ReplaceFile(nextPath, Full(kJournalExt));
  } catch (const std::exception&) {
    DeleteQuietly(nextPath);
    return;
  }
  lineage_ = std::move(next);
  kept_.clear();
  keptBytes_ = 0;
  broken_ = false;
  nextPending_ = false;
  headerPending_ = false;
  unrecordedAt_ = 0;
}

}  // namespace zelvar
