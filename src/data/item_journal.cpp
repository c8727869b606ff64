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

// The two journal files, used in turn.
constexpr std::u16string_view kJournalExts[] = {u".jnl.1", u".jnl.2"};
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

ItemJournal::Secret& ItemJournal::Secret::operator=(Secret&& other) noexcept {
  if (this != &other) {
    WipeSecret(bytes.data(), bytes.size());
    bytes = std::move(other.bytes);
    other.bytes.clear();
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

// The identity of the item file, taken on the worker while the
// user-interface thread reads the same file; it holds when the file is
// still the one it was taken of.
struct EarlyIdentity {
  std::u16string path;
  std::optional<std::int64_t> time;  // its last write; nullopt: no file
  std::optional<journal::StoreIdentity> identity;
};

struct ItemJournal::OpenState {
  bool readFailed = false;
  std::optional<std::vector<std::uint8_t>> files[2];  // the two journal files
  std::shared_ptr<DerivedKeys> derived;
  std::shared_ptr<EarlyIdentity> early;
  // What Open found.
  bool usable = false;
  journal::StoreIdentity current;
  int used = -1;                   // the journal file replayed
  std::uint64_t generation = 0;    // the newest generation seen
  std::optional<Lineage> lineage;  // of the journal replayed
  std::deque<Kept> kept;           // its records, and those the other file goes on with
  std::size_t total = 0;
  bool rewrite = false;
  bool keptCopy = false;
};

struct ItemJournal::WriteState {
  bool sync = false;  // the shut-down's write, all of it on this thread
  // Fixed when the write starts, on the user-interface thread.
  std::shared_ptr<const ItemSnapshot> snapshot;
  std::optional<CryptionKey> fileKey;
  bool withHotKeys = false;
  std::u16string temp;  // full paths
  std::u16string target;
  std::u16string other;
  std::u16string stale;  // a ".tmp" of another kind of write
  platform::IFileSystem* files = nullptr;
  platform::IClock* clock = nullptr;
  platform::IAuthenticatedCipher* cipher = nullptr;
  std::uint64_t lastSeq = 0;  // the last record the snapshot holds
  std::uint64_t changes = 0;  // changes heard of when it was taken
  Protection protection;      // the journal goes on under this
  bool freshKey = false;      // ... with a new salt, whose key the worker derives
  std::array<std::uint8_t, journal::kSaltSize> salt{};
  // From the worker: the item file.
  bool written = false;
  journal::StoreIdentity identity;
  Secret key;
  // The next journal, made ready on the user-interface thread.
  bool reframed = false;
  int nextSlot = 0;
  std::u16string nextPath;
  std::vector<std::uint8_t> nextBytes;
  std::optional<Lineage> next;
  std::deque<Kept> later;     // its records
  std::uint64_t laterTo = 0;  // the last record among them
  // From the switch.
  bool switched = false;
  std::optional<std::u16string> error;
};

// ---- Construction ------------------------------------------------------------

ItemJournal::ItemJournal(platform::Platform& platform, const JournalSeams& seams, TCryptionService& cryption,
                         ItemFiles& itemFiles, std::u16string folder, std::u16string name, const bool& withHotKeys,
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

std::u16string ItemJournal::JournalPath(int slot) const { return Full(kJournalExts[slot]); }

void ItemJournal::CreateFolder() {
  auto& files = platform_.Files();
  const std::u16string folder = ExtractFileDir(JournalPath(0));
  if (!folder.empty() && !files.DirectoryExists(folder)) files.CreateDirectories(folder);
}

void ItemJournal::WriteFile(const std::u16string& path, const std::vector<std::uint8_t>& bytes) {
  auto& files = platform_.Files();
  Retry(platform_.Clock(), [&] { files.WriteFile(path, bytes); });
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

// Numbered from the new journal's first sequence number on.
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
  for (int slot = 0; slot < 2; ++slot) o.files[slot] = ReadIfPresent(JournalPath(slot), o.readFailed);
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
  for (const auto& bytes : o.files) {
    if (!bytes) continue;
    const std::optional<journal::Header> header = journal::DecodeHeader(*bytes);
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

  // The item file's identity costs a read and a check of all its bytes:
  // taken on the worker meanwhile, it adds nothing to the start.
  auto early = std::make_shared<EarlyIdentity>();
  early->path = StoreFilePath();
  o.early = early;
  platform::IFileSystem* files = &platform_.Files();
  seams_.worker.Post(
      [early, files] {
        try {
          const std::optional<std::int64_t> before = files->LastWriteTime(early->path);
          if (!before) return;  // no file, or the time is unknown: taken at Open
          const std::vector<std::uint8_t> bytes = files->ReadFile(early->path);
          if (files->LastWriteTime(early->path) != before) return;
          early->identity = journal::IdentityOf(bytes);
          early->time = before;
        } catch (const std::exception&) {
          // Taken again at Open, with its retries and its message.
        }
      },
      {});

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
  std::optional<journal::StoreIdentity> current;
  if (!o.readFailed) {
    // The read may have replaced the file (a newer ".tmp" taken over) or set
    // it aside: the early identity holds only for the same file, unchanged.
    const EarlyIdentity* early = o.early.get();
    if (early != nullptr && early->identity && early->path == StoreFilePath() &&
        platform_.Files().LastWriteTime(early->path) == early->time) {
      current = early->identity;
    } else {
      current = StoreFileIdentity();
    }
  }
  if (!current) {
    // Nothing of it may be replaced or lost: neither the journal nor the
    // store is written this run.
    ShowWarning(platform_, std::u16string(msg::kJournalReadFailed) + JournalPath(0));
    return {};
  }
  o.usable = true;
  o.current = *current;
  o.rewrite = true;  // unless the journal found can simply go on

  // The newest whole journal that belongs to the item file. The other one is
  // the journal of the item file before (whose records the file holds), or
  // the start of a next one that never took over.
  std::optional<journal::Header> headers[2];
  for (int slot = 0; slot < 2; ++slot) {
    if (!o.files[slot]) continue;
    headers[slot] = journal::DecodeHeader(*o.files[slot]);
    if (headers[slot]) o.generation = std::max(o.generation, headers[slot]->generation);
    const bool whole = headers[slot] && o.files[slot]->size() >= headers[slot]->length;
    if (whole && headers[slot]->base == o.current &&
        (o.used < 0 || headers[slot]->generation > headers[o.used]->generation))
      o.used = slot;
  }
  if (o.used < 0) {
    // None belongs. Changes are lost only when the newest journal held some:
    // keep a copy of it and say so.
    int newest = -1;
    for (int slot = 0; slot < 2; ++slot) {
      if (headers[slot] && (newest < 0 || headers[slot]->generation > headers[newest]->generation)) newest = slot;
      if (!headers[slot] && o.files[slot] && o.files[slot]->size() > journal::kHeaderSize)
        Report(msg::kJournalUnreadable, JournalPath(slot), KeepCopy(JournalPath(slot), *o.files[slot]));
    }
    if (newest >= 0 && o.files[newest]->size() > journal::kHeaderSize)
      Report(msg::kJournalNotThisFile, JournalPath(newest), KeepCopy(JournalPath(newest), *o.files[newest]));
    return {};
  }
  const std::vector<std::uint8_t>& bytes = *o.files[o.used];
  const journal::Header& header = *headers[o.used];
  const std::u16string path = JournalPath(o.used);

  journal::ParsedJournal parsed;
  if (header.mode == journal::Mode::Plain) {
    o.lineage = LineageOf(header, Protection{}, Secret{});
    parsed = journal::ParseRecords(bytes, header, *o.lineage->codec);
  } else {
    for (const Protection& candidate : CandidateProtections()) {
      Secret key;
      for (const DerivedKeys::Entry& e : o.derived ? o.derived->entries : std::vector<DerivedKeys::Entry>{}) {
        if (e.salt == header.salt && e.iterations == header.iterations && e.secret == candidate.secret.bytes &&
            !e.key.empty())
          key = Secret(e.key);
      }
      try {
        if (key.bytes.empty()) key = DeriveNow(candidate, header.salt, header.iterations);
        Lineage lineage = LineageOf(header, candidate, std::move(key));
        journal::ParsedJournal tried = journal::ParseRecords(bytes, header, *lineage.codec);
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
      Report(msg::kJournalUnreadable, path, KeepCopy(path, bytes));
      return {};
    }
  }
  if (parsed.tail == journal::Tail::Damaged) {
    Report(msg::kJournalDamaged, path, KeepCopy(path, bytes));
    o.keptCopy = true;
  }

  std::vector<std::vector<RecordedChange>> changes;
  changes.reserve(parsed.records.size());
  std::uint64_t nextSeq = header.firstSeq;
  for (journal::ParsedJournal::Record& r : parsed.records) {
    o.kept.push_back(Kept{r.seq, std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(r.begin),
                                                           bytes.begin() + static_cast<std::ptrdiff_t>(r.end))});
    changes.push_back(std::move(r.changes));
    nextSeq = r.seq + 1;
  }
  // Records stored while a full write switched journals went to the older
  // one: the journal goes on there, with its own id and sequence numbers.
  bool continued = false;
  const int other = 1 - o.used;
  if (headers[other] && headers[other]->id == header.id && headers[other]->mode == header.mode) {
    journal::ParsedJournal more = journal::ParseRecords(*o.files[other], *headers[other], *o.lineage->codec, nextSeq);
    for (journal::ParsedJournal::Record& r : more.records) {
      if (r.seq < nextSeq) continue;
      if (r.seq > nextSeq) break;
      const auto& from = *o.files[other];
      o.kept.push_back(Kept{r.seq, std::vector<std::uint8_t>(from.begin() + static_cast<std::ptrdiff_t>(r.begin),
                                                             from.begin() + static_cast<std::ptrdiff_t>(r.end))});
      changes.push_back(std::move(r.changes));
      ++nextSeq;
      continued = true;
    }
  }
  // It goes on as it is when it is whole, holds everything and is under the
  // current protection.
  o.rewrite = parsed.tail != journal::Tail::Clean || continued || !(o.lineage->protection == CurrentProtection());
  o.total = changes.size();
  return changes;
}

void ItemJournal::Opened(std::size_t applied) {
  if (!opening_) return;
  const std::unique_ptr<OpenState> o = std::move(opening_);
  if (!o->usable) return;  // read-only this run: the journals stay as they are

  if (applied < o->total) {
    // A change that does not fit the list is damage the checks did not see.
    if (!o->keptCopy)
      Report(msg::kJournalDamaged, JournalPath(o->used), KeepCopy(JournalPath(o->used), *o->files[o->used]));
    o->kept.resize(applied);
    o->rewrite = true;
  }
  if (!o->rewrite && o->lineage) {
    slot_ = o->used;
    lineage_ = std::move(*o->lineage);
    kept_ = std::move(o->kept);
    nextSeq_ = lineage_.header.firstSeq + kept_.size();
  } else {
    // A new journal on top of the item file, holding the changes replayed,
    // under the current protection: the journal found goes on (same id and
    // key) when its protection is the current one, else a new one starts
    // with a new salt.
    const Protection current = CurrentProtection();
    slot_ = o->used >= 0 ? o->used : 1;
    try {
      Lineage next;
      std::deque<Kept> records;
      if (o->lineage && o->lineage->protection == current) {
        // A new id all the same: what the journal found held beyond the
        // records taken must never be taken up again as its continuation.
        journal::Header header = o->lineage->header;
        header.id = RandomArray<journal::kIdSize>(seams_.cipher);
        header.firstSeq = 1;
        next = LineageOf(header, current, o->lineage->key);
        records = Reframe(o->kept, *o->lineage, next);
      } else {
        if (current.sealed) {
          const DerivedKeys::Entry* fresh = nullptr;
          if (o->derived) {
            for (const DerivedKeys::Entry& e : o->derived->entries) {
              if (e.iterations == kIterations && e.secret == current.secret.bytes && !e.key.empty()) fresh = &e;
            }
          }
          const auto salt = fresh != nullptr ? fresh->salt : RandomArray<journal::kSaltSize>(seams_.cipher);
          next =
              NewLineage(current, fresh != nullptr ? Secret(fresh->key) : DeriveNow(current, salt, kIterations), salt);
        } else {
          next = NewLineage(current, Secret{}, {});
        }
        if (o->lineage) records = Reframe(o->kept, *o->lineage, next);
      }
      next.header.base = o->current;
      next.header.generation = o->generation + 1;
      if (records.empty() && !o->files[0] && !o->files[1]) {
        // Nothing to keep and nothing to replace: the file starts with the
        // first append.
        lineage_ = std::move(next);
        headerPending_ = true;
      } else {
        StartAnew(std::move(next), std::move(records));
      }
    } catch (const std::exception&) {
      // No key for a new journal: the changes stay in the list, and a full
      // write is asked for below.
      unrecordedAt_ = 1;
      broken_ = true;
    }
    nextSeq_ = lineage_.codec ? lineage_.header.firstSeq + kept_.size() : 1;
  }
  keptBytes_ = 0;
  for (const Kept& k : kept_) keptBytes_ += k.record.size();
  active_ = true;
  CompactIfDue();
}

void ItemJournal::StartAnew(Lineage lineage, std::deque<Kept> records) {
  const int next = 1 - slot_;
  appendFile_.reset();
  kept_ = std::move(records);
  lineage_ = std::move(lineage);
  headerPending_ = false;
  try {
    CreateFolder();
    WriteFile(JournalPath(next), JournalBytes(lineage_, kept_));
    slot_ = next;
    broken_ = false;
  } catch (const std::exception&) {
    // The journal in use may not belong to the file any more: the records
    // are kept in memory until a full write starts a journal that takes them.
    broken_ = true;
  }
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
            appendFile_ = seams_.appendFiles.OpenForAppend(JournalPath(slot_));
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
  return HasUnsavedChanges() || broken_ || lastWriteFailed_ || protectionPending_ ||
         !(CurrentProtection() == lineage_.protection);
}

std::shared_ptr<ItemJournal::WriteState> ItemJournal::PrepareWrite(bool sync) {
  auto state = std::make_shared<WriteState>();
  state->sync = sync;
  try {
    if (!itemFiles_.PrepareWrite(folder_, name_)) return nullptr;
    state->snapshot = snapshot_();
    state->fileKey = cryption_.DataFileKey();
    state->withHotKeys = withHotKeys_;
    state->temp = Full(kWritingExt);
    state->target = Full(state->fileKey ? kEncryptedExt : kPlainExt);
    state->other = Full(state->fileKey ? kPlainExt : kEncryptedExt);
    state->stale = Full(u".tmp");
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
void ItemJournal::WriteItemFile(WriteState& state) {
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

void ItemJournal::ItemFileWritten(const std::shared_ptr<WriteState>& state) {
  if (!state->written) {
    Finish(state);
    return;
  }
  // The next journal: the records the snapshot does not hold, on top of the
  // new item file, under the protection that file was written with. Under
  // the same key it keeps the id and the sequence numbers, so that a record
  // stored while the worker switches can be found in the older journal.
  try {
    WriteState& s = *state;
    s.reframed = !lineage_.codec || !(s.protection == lineage_.protection);
    for (const Kept& k : kept_)
      if (k.seq > s.lastSeq) s.later.push_back(k);
    s.laterTo = nextSeq_ - 1;
    Lineage next;
    if (s.reframed) {
      next = NewLineage(s.protection, std::move(s.key), s.salt);
      s.later = lineage_.codec ? Reframe(s.later, lineage_, next) : std::deque<Kept>{};
    } else {
      next = lineage_;
      next.header.firstSeq = s.lastSeq + 1;
    }
    next.header.base = s.identity;
    next.header.generation = lineage_.header.generation + 1;
    s.nextSlot = 1 - slot_;
    s.nextPath = JournalPath(s.nextSlot);
    s.nextBytes = JournalBytes(next, s.later);
    s.next = std::move(next);
  } catch (const std::exception& e) {
    state->error = ErrorText(e);
    Finish(state);
    return;
  }
  // A new key finishes here: records stored meanwhile would fall between the keys.
  if (state->sync || state->reframed) {
    Switch(*state);
    Switched(state);
    return;
  }
  const std::weak_ptr<bool> alive = alive_;
  seams_.worker.Post([state] { Switch(*state); },
                     [this, alive, state] {
                       const auto live = alive.lock();
                       if (live && *live) Switched(state);
                     });
}

// On the worker, or on the user-interface thread for the shut-down and a
// change of protection. The next journal is on the disk before the new item
// file takes its name: from that moment on it is the one that belongs.
void ItemJournal::Switch(WriteState& state) {
  auto& files = *state.files;
  auto quietly = [&](const std::u16string& path) {
    try {
      if (files.FileExists(path)) files.DeleteFile(path);
    } catch (const std::exception&) {
      // Left over; it belongs to no item file, and the next write replaces it.
    }
  };
  try {
    Retry(*state.clock, [&] { files.WriteFile(state.nextPath, state.nextBytes); });
  } catch (const std::exception& e) {
    state.error = WriteError(state.nextPath, e);
    quietly(state.temp);
    return;
  }
  try {
    Retry(*state.clock, [&] { files.ReplaceFile(state.temp, state.target); });
  } catch (const std::exception& e) {
    state.error = WriteError(state.target, e);
    return;
  }
  state.switched = true;
  quietly(state.other);
  // A ".tmp" left by a write of another kind is older than the file now.
  quietly(state.stale);
}

void ItemJournal::Switched(const std::shared_ptr<WriteState>& state) {
  WriteState& s = *state;
  if (s.switched) {
    // Records stored while the worker switched: to the next journal too.
    std::deque<Kept> since;
    for (const Kept& k : kept_)
      if (k.seq > s.laterTo) since.push_back(k);
    appendFile_.reset();
    slot_ = s.nextSlot;
    lineage_ = std::move(*s.next);
    kept_ = std::move(s.later);
    broken_ = false;
    headerPending_ = false;
    if (s.reframed) nextSeq_ = lineage_.header.firstSeq + kept_.size();
    if (!since.empty()) {
      std::vector<std::uint8_t> bytes;
      for (const Kept& k : since) bytes.insert(bytes.end(), k.record.begin(), k.record.end());
      kept_.insert(kept_.end(), since.begin(), since.end());
      try {
        appendFile_ = seams_.appendFiles.OpenForAppend(JournalPath(slot_));
        appendFile_->Append(bytes);
      } catch (const std::exception&) {
        broken_ = true;
        appendFile_.reset();
      }
    }
    keptBytes_ = 0;
    for (const Kept& k : kept_) keptBytes_ += k.record.size();
    if (unrecordedAt_ != 0 && unrecordedAt_ <= s.changes) unrecordedAt_ = 0;
    lastWriteFailed_ = false;
    failureReported_ = false;
    nextAttemptAt_ = 0;
    if (lineage_.protection == CurrentProtection()) protectionPending_ = false;
  }
  Finish(state);
}

void ItemJournal::Finish(const std::shared_ptr<WriteState>& state) {
  const std::optional<std::u16string> error = state->switched ? std::nullopt
                                              : state->error  ? state->error
                                                              : std::optional<std::u16string>(msg::kStoreSaveFailed);
  if (error) {
    lastWriteFailed_ = true;
    nextAttemptAt_ = kept_.size() + kRetryRecords;
  }
  if (state->sync) {
    if (error) state->error = error;
    return;
  }
  writing_ = false;
  std::vector<std::function<void(bool)>> thens = std::move(thens_);
  thens_.clear();
  // A write asked for meanwhile starts before anyone is told anything: the
  // message box below runs a message loop.
  if (again_) {
    again_ = false;
    const bool evenUnchanged = againEvenUnchanged_;
    againEvenUnchanged_ = false;
    std::vector<std::function<void(bool)>> again = std::move(againThens_);
    againThens_.clear();
    if (evenUnchanged || NeedsWrite()) {
      StartBackground(std::move(again));
    } else {
      for (auto& t : again) t(true);
    }
  }
  for (auto& t : thens) t(!error);
  if (error && !failureReported_) {
    failureReported_ = true;
    ShowError(platform_, std::u16string(msg::kStoreSaveFailed) + u"\r\n" + *error);
  }
}

void ItemJournal::WriteInBackground(std::function<void(bool written)> then, bool evenUnchanged) {
  std::vector<std::function<void(bool)>> thens;
  if (then) thens.push_back(std::move(then));
  if (!active_) {
    for (auto& t : thens) t(false);
    return;
  }
  if (writing_) {
    again_ = true;
    againEvenUnchanged_ = againEvenUnchanged_ || evenUnchanged;
    for (auto& t : thens) againThens_.push_back(std::move(t));
    return;
  }
  if (!evenUnchanged && !NeedsWrite()) {
    for (auto& t : thens) t(true);
    return;
  }
  StartBackground(std::move(thens));
}

void ItemJournal::StartBackground(std::vector<std::function<void(bool)>> thens) {
  std::shared_ptr<WriteState> state = PrepareWrite(false);
  if (!state) {
    for (auto& t : thens) t(false);
    return;
  }
  writing_ = true;
  thens_ = std::move(thens);
  const std::weak_ptr<bool> alive = alive_;
  seams_.worker.Post([state] { WriteItemFile(*state); },
                     [this, alive, state] {
                       const auto live = alive.lock();
                       if (live && *live) ItemFileWritten(state);
                     });
}

void ItemJournal::WaitForWrite() { seams_.worker.Drain(); }

bool ItemJournal::WriteNow() {
  WaitForWrite();
  if (!active_) return false;
  // Written even when the file should hold the list already: the user may
  // have moved or removed it meanwhile, and this write is the last chance.
  std::shared_ptr<WriteState> state = PrepareWrite(true);
  if (!state) return false;
  WriteItemFile(*state);
  ItemFileWritten(state);
  if (!state->switched) throw ZelvarError(state->error.value_or(std::u16string(msg::kStoreSaveFailed)));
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
  next.header.generation = lineage_.header.generation + 1;
  StartAnew(std::move(next), {});
  unrecordedAt_ = 0;
}

}  // namespace zelvar
