// Any bytes as a list's journal: the record reader, the reader of a step's
// changes, and a whole start of the history over a journal on the simulated
// disk.
//
// The first byte chooses the way in (modulo 4):
//   0  records after a plain header (id 01..10, first sequence number 1)
//   1  the body of one record: a step's changes
//   2  records after a sealed header, under a fixed key
//   3  records after a plain header that belongs to the history file on the
//      simulated disk (two items), which a start then replays
//
// Checked: what reads, reads back from its own writing byte for byte (the
// plain framing and the change encoding have one form only); a start never
// fails on a journal, and the list it ends with is what the next start finds
// after a full write; nothing unread is thrown away silently: a journal that
// held more than torn bytes after its last good record is kept in a copy.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/clipboard_history_service.h"
#include "data/item_files.h"
#include "data/journal_format.h"
#include "platform/sim/openssl_cipher.h"
#include "platform/sim/rewriting_append_files.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_worker.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"

namespace {

using namespace zelvar;

void Check(bool condition) {
  if (!condition) std::abort();
}

journal::Header PlainHeader() {
  journal::Header header;
  for (std::size_t i = 0; i < header.id.size(); ++i) header.id[i] = static_cast<std::uint8_t>(i + 1);
  return header;
}

std::vector<std::uint8_t> Reencoded(const std::vector<RecordedChange>& changes) {
  std::vector<std::uint8_t> body;
  for (const RecordedChange& change : changes) journal::EncodeChange(change.View(), body);
  return body;
}

class NoHotKeys final : public IHotKeyRegistrar {
 public:
  std::unique_ptr<IHotKeyRegistration> Register(int, unsigned, unsigned, std::function<void()>) override {
    return nullptr;
  }
};

class NoClipboard final : public IClipBoardTextWriter {
 public:
  void AsText(std::u16string_view, const ClipBoardUpdateCtrls&) override {}
};

// One start of the program over the disk; the list it ends with.
std::vector<ItemRecord> Start(platform::sim::SimFileSystem& disk, bool flash) {
  struct Run : platform::ForwardingPlatform {
    explicit Run(platform::sim::SimFileSystem& d) : ForwardingPlatform(sim), disk(d) {}
    platform::IFileSystem& Files() override { return disk; }
    platform::sim::SimPlatform sim;
    platform::sim::SimFileSystem& disk;
  } run(disk);
  TSettingService settings(run, u"C:\\Zelvar\\Zelvar.xml");
  settings.ReadSettings();
  settings.EncodeAndSave->BooleanValue = false;
  TCryptionService cryption(run, settings);
  platform::sim::OpensslCipher cipher;
  platform::sim::SimWorker worker(run.sim.messages);
  platform::sim::RewritingAppendFiles appendFiles(disk);
  const JournalSeams seams{cipher, worker, appendFiles};
  NoHotKeys hotKeys;
  NoClipboard clipboard;
  TClipBoardHistoryService history(run, settings, hotKeys, nullptr, clipboard);
  history.SetCryptionService(cryption);
  history.EnableJournal(seams);
  history.Init(false, u".\\ch\\");
  if (flash) history.FlashData();
  std::vector<ItemRecord> items;
  for (int i = 0; i < history.Count(); ++i)
    items.push_back({history.GetItem(i)->fullData(), history.GetItem(i)->extraInfo, {}});
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int way = data[0] % 4;
  const std::vector<std::uint8_t> rest(data + 1, data + size);
  static platform::sim::OpensslCipher cipher;

  if (way == 1) {
    if (const auto changes = journal::DecodeChanges(rest)) Check(Reencoded(*changes) == rest);
    return 0;
  }

  journal::Header header = PlainHeader();
  std::vector<std::uint8_t> key;
  if (way == 2) {
    header.mode = journal::Mode::Sealed;
    header.iterations = 1;
    key.assign(platform::kAeadKeySize, 0x5A);
  }
  const journal::RecordCodec codec(header, &cipher, key);

  if (way != 3) {
    std::vector<std::uint8_t> file = journal::EncodeHeader(header);
    file.insert(file.end(), rest.begin(), rest.end());
    const journal::ParsedJournal parsed = journal::ParseRecords(file, header, codec);
    std::size_t end = journal::kHeaderSize;
    for (const auto& record : parsed.records) {
      Check(record.begin == end && record.end > record.begin);
      end = record.end;
      if (way == 0) {
        const std::vector<std::uint8_t> again = codec.Frame(record.seq, Reencoded(record.changes));
        Check(std::vector<std::uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(record.begin),
                                        file.begin() + static_cast<std::ptrdiff_t>(record.end)) == again);
      }
    }
    Check((parsed.tail == journal::Tail::Clean) == (end == file.size()));
    return 0;
  }

  // A journal that belongs to the history file on the disk.
  platform::sim::SimFileSystem disk;
  const std::vector<ItemRecord> base{{u"top", u"2026/01/15 09:31:00", u""}, {u"next", u"2026/01/15 09:30:00", u""}};
  const std::vector<std::uint8_t> file = PlainItemFileBytes(base, false);
  disk.PutFile(u".\\ch\\zlv_data.xml", file);
  header.base = journal::IdentityOf(file);
  std::vector<std::uint8_t> bytes = journal::EncodeHeader(header);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  disk.PutFile(u".\\ch\\zlv_data.jnl.1", bytes);
  const journal::ParsedJournal parsed = journal::ParseRecords(bytes, header, codec);

  const std::vector<ItemRecord> first = Start(disk, true);
  // Damage is kept in a copy for the user; only a torn end goes unkept.
  if (parsed.tail == journal::Tail::Damaged) {
    bool kept = false;
    for (const auto& name : disk.AllFiles())
      if (name.find(u".jnl.1.broken-") != std::u16string::npos) kept = kept || disk.ReadFile(name) == bytes;
    Check(kept);
  }
  Check(Start(disk, false) == first);
  return 0;
}
