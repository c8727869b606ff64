#include "data/item_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/file_utils.h"
#include "common/messages.h"
#include "data/item_files.h"
#include "data/journal_format.h"
#include "data/journal_test_support.h"
#include "settings/cryption.h"

namespace zelvar {
namespace {

using platform::sim::SimFileSystem;
using testing::ListState;
using testing::ProgramRun;
using testing::Protection;
using testing::Show;

constexpr std::u16string_view kJournals[] = {u"C:\\Zelvar\\ch\\zlv_data.jnl.1", u"C:\\Zelvar\\ch\\zlv_data.jnl.2"};
constexpr std::u16string_view kPlainFile = u"C:\\Zelvar\\ch\\zlv_data.xml";
constexpr std::u16string_view kEncryptedFile = u"C:\\Zelvar\\ch\\zlv_data.dat";

// What another run finds on the disk as it is now (on a copy: the first run
// goes on as if nothing had happened).
ListState Restart(const SimFileSystem& disk, Protection protection, int storeCount = 1000,
                  std::size_t* boxes = nullptr) {
  SimFileSystem copy = disk;
  copy.ClearFailures();
  ProgramRun next(copy, protection, storeCount);
  next.Start();
  if (boxes != nullptr) *boxes = next.Boxes();
  return next.State();
}

// The journal in use: of the two files, the one of the newest generation.
std::u16string NewestJournal(SimFileSystem& disk) {
  std::u16string newest;
  std::uint64_t generation = 0;
  for (const std::u16string_view path : kJournals) {
    if (!disk.FileExists(path)) continue;
    const auto header = journal::DecodeHeader(disk.ReadFile(path));
    if (header && header->generation >= generation) {
      generation = header->generation;
      newest = std::u16string(path);
    }
  }
  return newest;
}

std::vector<std::uint8_t> BothJournals(SimFileSystem& disk) {
  std::vector<std::uint8_t> bytes;
  for (const std::u16string_view path : kJournals) {
    if (!disk.FileExists(path)) continue;
    const auto file = disk.ReadFile(path);
    bytes.insert(bytes.end(), file.begin(), file.end());
  }
  return bytes;
}

std::vector<std::u16string> FilesLike(const SimFileSystem& disk, std::u16string_view part) {
  std::vector<std::u16string> found;
  for (const auto& file : disk.AllFiles())
    if (file.find(part) != std::u16string::npos) found.push_back(file);
  return found;
}

class ItemJournalTest : public ::testing::TestWithParam<Protection> {
 protected:
  SimFileSystem disk;
};

// Every kind of change the history accepts, each followed by a crash: the
// next start finds exactly the list the program had, stamps included.
TEST_P(ItemJournalTest, ReplayOnTopOfTheFileGivesExactlyTheListTheProgramHad) {
  const Protection protection = GetParam();
  constexpr int kStoreCount = 8;
  ProgramRun run(disk, protection, kStoreCount);
  run.settings.ClipBoardHistDataSize->IntValue = 1;  // 1 KB
  auto& history = run.Start();
  for (int i = 6; i >= 0; --i) run.Copy(u"text " + ToU16(i));
  history.FlashData();
  ASSERT_EQ(run.State().size(), 7u);

  const std::u16string huge(600, u'字');  // 1,200 bytes
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"a new clip", [&] { EXPECT_TRUE(run.Copy(u"alpha\r\nβ")); }},
      {"a clip pushes the oldest out", [&] { EXPECT_TRUE(run.Copy(u"beta")); }},
      {"a copied item moves to the top with its new stamp", [&] { EXPECT_TRUE(run.Copy(u"text 3")); }},
      {"refused clips",
       [&] {
         const auto before = BothJournals(disk);
         EXPECT_FALSE(run.Copy(u"text 3"));  // already on top
         EXPECT_FALSE(run.Copy(u""));
         EXPECT_FALSE(run.Copy(huge));
         EXPECT_EQ(BothJournals(disk), before) << "the journal holds only what the history took";
       }},
      {"deletion by index", [&] { history.Delete(2); }},
      {"deletion of an item", [&] { history.Delete(history.GetItem(1)); }},
      {"expansion into lines",
       [&] {
         run.Copy(u"x\r\nalpha\r\nβ\r\ny");
         history.ExpandHistory(0);
       }},
      {"an edit that takes another item's text",
       [&] {
         TMainDataDto* edited = history.GetItem(3);
         const std::u16string text = history.GetItem(0)->fullData();
         const int other = history.DuplicateCheck(edited, text);
         ASSERT_GE(other, 0);
         history.Delete(other);
         history.UpdateDtoFullData(*edited, text);
       }},
      {"deletion of old items",
       [&] {
         run.sim.clock.Advance(3 * 3600 * 1000);
         run.Copy(u"fresh");
         history.DeleteOldData(60);
         EXPECT_EQ(history.Count(), 1);
       }},
      {"clips after that",
       [&] {
         for (int i = 0; i < 10; ++i) run.Copy(u"late " + ToU16(i));
       }},
      {"clear", [&] { history.Clear(); }},
      {"a clip after the clear", [&] { run.Copy(u"again"); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    const ListState state = run.State();
    std::size_t boxes = 0;
    EXPECT_EQ(Restart(disk, protection, kStoreCount, &boxes), state) << Show(state);
    EXPECT_EQ(boxes, 0u);
  }
  if (protection.encrypted) {
    const std::u16string clip = u"alpha";
    const auto bytes = BothJournals(disk);
    const auto* first = reinterpret_cast<const std::uint8_t*>(clip.data());
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), first, first + 2 * clip.size()), bytes.end())
        << "a sealed journal holds no clip in clear";
  }
  // A full write empties the journal; the file alone gives the list.
  history.FlashData();
  EXPECT_EQ(run.Bytes(NewestJournal(disk)).size(), journal::kHeaderSize);
  EXPECT_EQ(Restart(disk, protection, kStoreCount), run.State());
}

// Each change of the disk during the life of a run, from the start through
// two full writes with clips stored while they run, is in turn the last one
// (it fails, or writes only part of its bytes, and nothing after it reaches
// the disk). The next start finds every change stored before the crash, each
// once, and nothing stored after it; the change being stored at the crash is
// there whole or not at all.
TEST_P(ItemJournalTest, ACrashAtAnyChangeOfTheDiskLosesNothingAndAppliesNothingTwice) {
  const Protection protection = GetParam();
  constexpr int kStoreCount = 12;
  {
    ProgramRun first(disk, protection, kStoreCount);
    first.Start();
    for (int i = 0; i < 8; ++i) first.Copy(u"before " + ToU16(i));
    first.history->FlashData();
    for (int i = 0; i < 3; ++i) first.Copy(u"journal " + ToU16(i));
  }
  // A crash in the middle of the last append: the start must clean it up.
  const std::u16string live = NewestJournal(disk);
  auto torn = disk.ReadFile(live);
  torn.insert(torn.end(), {0x30, 0x00, 0x00, 0x00, 0xCF, 0xFF, 0xFF, 0xFF, 0x01});
  disk.PutFile(live, torn);

  // What a start reads when the run below dies at once.
  const ListState before = Restart(disk, protection, kStoreCount);
  ASSERT_EQ(before.size(), 11u);
  // Nothing of the failing write, a few bytes, and past a journal's header.
  for (const std::optional<std::size_t> keep : {std::optional<std::size_t>{}, std::optional<std::size_t>{5},
                                                std::optional<std::size_t>{journal::kHeaderSize + 20}}) {
    for (int death = 0;; ++death) {
      SCOPED_TRACE("death at change " + std::to_string(death) + ", keeping " +
                   (keep ? std::to_string(*keep) : std::string("nothing")));
      ASSERT_LT(death, 200) << "the run never ends";
      SimFileSystem here = disk;
      ProgramRun run(here, protection, kStoreCount);
      run.files.DieAt(death, keep);
      ListState expected = before;
      bool written = false;
      const std::function<void()> steps[] = {
          [&] { run.Start(); },
          [&] { run.Copy(u"one"); },
          [&] { run.history->SaveInBackground([&](bool ok) { written = ok; }); },
          [&] { run.Copy(u"two"); },
          [&] { run.history->Delete(3); },
          [&] { run.worker.RunNext(); },    // the item file
          [&] { run.Copy(u"journal 1"); },  // moves to the top
          [&] { run.sim.messages.ProcessPendingMessages(); },
          [&] { run.Copy(u"three"); },    // while the worker switches journals
          [&] { run.worker.RunNext(); },  // the switch
          [&] { run.Copy(u"three and a half"); },
          [&] { run.sim.messages.ProcessPendingMessages(); },
          [&] { run.history->SaveInBackground(); },
          [&] { run.Copy(u"four"); },
          [&] { run.FinishWrites(); },
          [&] { run.Copy(u"five"); },
          [&] { run.history->FlashData(); },
          [&] { run.Copy(u"six"); },
      };
      bool died = false;
      ListState alsoRight;  // a change whose failing append still reached the disk
      for (const auto& step : steps) {
        try {
          step();
        } catch (const std::exception&) {
          // A write at the end may fail loudly: the program is dying anyway.
        }
        if (run.files.dead()) {
          died = true;
          if (run.history) alsoRight = run.State();
          break;
        }
        expected = run.State();
      }
      const ListState found = Restart(here, protection, kStoreCount);
      if (found != alsoRight) {
        EXPECT_EQ(found, expected) << Show(expected);
      }
      if (!died) {
        EXPECT_TRUE(written);
        break;
      }
    }
  }
}

// A write that fails is reported once, however often it fails, and the
// journal keeps every change until one succeeds; an append that fails asks
// for a write at once, which starts a new journal without troubling anyone.
TEST_P(ItemJournalTest, AFailedWriteIsReportedOnceAndTheJournalKeepsEverythingUntilOneSucceeds) {
  const Protection protection = GetParam();
  const std::u16string file(protection.encrypted ? kEncryptedFile : kPlainFile);
  ProgramRun run(disk, protection);
  auto& history = run.Start();
  for (int i = 0; i < 5; ++i) run.Copy(u"clip " + ToU16(i));
  std::vector<bool> results;
  auto save = [&] {
    history.SaveInBackground([&](bool ok) { results.push_back(ok); });
    run.FinishWrites();
  };

  disk.FailNext(SimFileSystem::Op::Replace, file, kFileAttempts);  // the new file cannot take its name
  save();
  EXPECT_EQ(results, (std::vector<bool>{false}));
  ASSERT_EQ(run.Boxes(), 1u);
  EXPECT_NE(run.sim.boxes.Shown()[0].text.find(msg::kStoreSaveFailed), std::u16string::npos);
  EXPECT_EQ(history.Journal()->RecordsSinceWrite(), 5u);
  EXPECT_EQ(Restart(disk, protection), run.State());

  run.Copy(u"more");
  disk.FailNext(SimFileSystem::Op::Write, u"zlv_data.new", kFileAttempts);
  save();
  disk.FailNext(SimFileSystem::Op::Write, u"zlv_data.jnl.", kFileAttempts);  // the next journal
  save();
  EXPECT_EQ(results, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(run.Boxes(), 1u) << "reported once";
  EXPECT_EQ(history.Journal()->RecordsSinceWrite(), 6u);
  EXPECT_EQ(Restart(disk, protection), run.State());

  save();
  EXPECT_EQ(results.back(), true);
  EXPECT_EQ(history.Journal()->RecordsSinceWrite(), 0u);
  EXPECT_EQ(run.Bytes(NewestJournal(disk)).size(), journal::kHeaderSize);
  EXPECT_TRUE(FilesLike(disk, u".new").empty());
  EXPECT_EQ(Restart(disk, protection), run.State());

  // Told again after a success.
  run.Copy(u"after");
  disk.FailNext(SimFileSystem::Op::Replace, file, kFileAttempts);
  save();
  EXPECT_EQ(run.Boxes(), 2u);
  save();

  // An append that fails: a full write follows by itself and brings a new
  // journal that takes appends again.
  disk.FailNext(SimFileSystem::Op::Write, u"zlv_data.jnl");
  run.Copy(u"not appended");
  EXPECT_EQ(run.worker.Queued(), 1u);
  run.FinishWrites();
  EXPECT_EQ(history.Journal()->RecordsSinceWrite(), 0u);
  run.Copy(u"appended");
  EXPECT_EQ(run.Boxes(), 2u);
  EXPECT_EQ(Restart(disk, protection), run.State());
}

// The shut-down waits for the write in progress, which holds the list as it
// was when the write began, then writes what is newer.
TEST_P(ItemJournalTest, TheShutDownWaitsForTheWriteInProgressThenWritesWhatIsNewer) {
  const Protection protection = GetParam();
  ProgramRun run(disk, protection);
  auto& history = run.Start();
  for (int i = 0; i < 5; ++i) run.Copy(u"clip " + ToU16(i));
  bool written = false;
  history.SaveInBackground([&](bool ok) { written = ok; });
  const ListState atSnapshot = run.State();
  run.Copy(u"after the snapshot");
  history.UpdateDtoFullData(*history.GetItem(3), u"edited after the snapshot");
  history.Delete(4);
  ASSERT_EQ(run.worker.Queued(), 1u);

  history.WaitForSave();
  EXPECT_TRUE(written);
  // The file holds the snapshot, untouched by what came after it.
  const auto bytes = run.Bytes(protection.encrypted ? kEncryptedFile : kPlainFile);
  const auto items = protection.encrypted
                         ? ItemsOfEncryptedFile(bytes, run.cryption.DataPassphrase().value(), false, false)
                         : ItemsOfPlainFile(bytes, false);
  ASSERT_TRUE(items.has_value());
  ListState inFile;
  for (const ItemRecord& item : *items) inFile.emplace_back(item.fullData, item.extraInfo, item.hotKeyString);
  EXPECT_EQ(inFile, atSnapshot);
  // In the item file's own format, byte for byte.
  if (protection.encrypted) {
    EXPECT_EQ(DecryptText(bytes, run.cryption.DataFileKey().value()), EncryptedItemFileText(*items, false));
  } else {
    EXPECT_EQ(bytes, PlainItemFileBytes(*items, false));
  }
  EXPECT_EQ(history.Journal()->RecordsSinceWrite(), 3u);

  history.FlashData();
  EXPECT_EQ(history.Journal()->RecordsSinceWrite(), 0u);
  EXPECT_EQ(Restart(disk, protection), run.State());
  // Nothing newer, but the file has gone meanwhile: the shut-down still writes it.
  const std::u16string_view file = protection.encrypted ? kEncryptedFile : kPlainFile;
  disk.DeleteFile(file);
  history.FlashData();
  EXPECT_TRUE(disk.FileExists(file));
  EXPECT_EQ(Restart(disk, protection), run.State());
}

INSTANTIATE_TEST_SUITE_P(Protections, ItemJournalTest,
                         ::testing::Values(testing::kPlain, testing::kBuiltInKey, testing::kPassword),
                         [](const auto& info) { return std::string(info.param.name); });

// Switching encryption on, then to a password: each time the file is written
// in its new form and a new journal (new id, new salt) starts, with the
// changes made during the write sealed again under the new key.
TEST(ItemJournal, AChangeOfProtectionWritesTheNewFormAndStartsANewJournal) {
  SimFileSystem disk;
  ProgramRun run(disk, testing::kPlain);
  auto& history = run.Start();
  for (int i = 0; i < 4; ++i) run.Copy(u"clip " + ToU16(i));
  auto header = [&] { return journal::DecodeHeader(run.Bytes(NewestJournal(disk))).value(); };
  EXPECT_EQ(header().mode, journal::Mode::Plain);

  run.Protect(testing::kBuiltInKey);
  history.ProtectionChanged();
  run.Copy(u"during the change");
  run.FinishWrites();
  EXPECT_TRUE(disk.FileExists(kEncryptedFile));
  EXPECT_FALSE(disk.FileExists(kPlainFile));
  const journal::Header sealed = header();
  EXPECT_EQ(sealed.mode, journal::Mode::Sealed);
  EXPECT_EQ(sealed.iterations, ItemJournal::kIterations);
  EXPECT_EQ(history.Journal()->RecordsSinceWrite(), 1u);
  run.Copy(u"sealed");
  EXPECT_EQ(Restart(disk, testing::kBuiltInKey), run.State());

  run.Protect(testing::kPassword);
  history.ProtectionChanged();
  run.Copy(u"during the second change");
  run.FinishWrites();
  const journal::Header password = header();
  EXPECT_NE(password.salt, sealed.salt);
  EXPECT_NE(password.id, sealed.id);
  run.Copy(u"under the password");
  EXPECT_EQ(Restart(disk, testing::kPassword), run.State());

  // Back to plain files: nothing sealed is left.
  run.Protect(testing::kPlain);
  history.FlashData();
  EXPECT_EQ(header().mode, journal::Mode::Plain);
  EXPECT_FALSE(disk.FileExists(kEncryptedFile));
  EXPECT_EQ(Restart(disk, testing::kPlain), run.State());
}

// A journal that does not belong to the file found, or is damaged before its
// end, is kept under another name and the user is told once; the records
// before the damage still count. A torn end is cut off silently.
TEST(ItemJournal, AJournalThatDoesNotBelongOrIsDamagedIsKeptAsideAndReported) {
  struct Case {
    const char* name;
    std::function<void(SimFileSystem&, const std::u16string& journal, std::size_t secondRecord)> spoil;
    std::u16string_view message;  // empty: nothing to tell
    std::vector<std::u16string> expected;
  };
  const std::vector<std::u16string> file{u"c", u"b", u"a"};
  const Case cases[] = {
      {"another file",
       [](SimFileSystem& d, const std::u16string&, std::size_t) {
         const std::vector<ItemRecord> other{{u"restored", u"2025/12/31 23:59:59", u""}};
         d.PutFile(kPlainFile, PlainItemFileBytes(other, false));
       },
       msg::kJournalNotThisFile,
       {u"restored"}},
      {"a changed byte in the second record",
       [](SimFileSystem& d, const std::u16string& path, std::size_t second) {
         auto bytes = d.ReadFile(path);
         bytes[second + 12] ^= 0x20;
         d.PutFile(path, bytes);
       },
       msg::kJournalDamaged,
       {u"x", u"c", u"b", u"a"}},
      {"a torn end",
       [](SimFileSystem& d, const std::u16string& path, std::size_t) {
         auto bytes = d.ReadFile(path);
         bytes.resize(bytes.size() - 3);
         d.PutFile(path, bytes);
       },
       u"",
       {u"y", u"x", u"c", u"b", u"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimFileSystem disk;
    std::size_t second = 0;
    {
      ProgramRun run(disk);
      run.Start();
      for (auto it = file.rbegin(); it != file.rend(); ++it) run.Copy(*it);
      run.history->FlashData();
      run.Copy(u"x");
      second = run.Bytes(NewestJournal(disk)).size();
      run.Copy(u"y");
      run.Copy(u"z");
    }
    const std::u16string live = NewestJournal(disk);
    c.spoil(disk, live, second);
    const auto found = disk.ReadFile(live);

    ProgramRun next(disk);
    next.Start();
    std::vector<std::u16string> texts;
    for (const auto& item : next.State()) texts.push_back(std::get<0>(item));
    EXPECT_EQ(texts, c.expected);
    const auto kept = FilesLike(disk, u".broken-");
    if (c.message.empty()) {
      EXPECT_EQ(next.Boxes(), 0u);
      EXPECT_TRUE(kept.empty());
    } else {
      ASSERT_EQ(next.Boxes(), 1u);
      EXPECT_NE(next.sim.boxes.Shown()[0].text.find(c.message), std::u16string::npos);
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_EQ(disk.ReadFile(kept[0]), found) << "the journal as it was found";
    }
    // The journal takes appends again, readable at the next start.
    next.Copy(u"next run");
    EXPECT_EQ(Restart(disk, testing::kPlain), next.State());
  }
}

}  // namespace
}  // namespace zelvar

namespace zelvar {
namespace {

// A worker with a core of its own that is always free: each job runs the
// moment it is posted, before the user-interface thread goes on.
class EagerWorker final : public platform::IWorker {
 public:
  explicit EagerWorker(platform::sim::SimMessagePump& messages) : messages_(messages) {}
  void Post(std::function<void()> job, std::function<void()> done) override {
    job();
    if (done) messages_.Post(std::move(done));
  }
  void Drain() override { messages_.ProcessPendingMessages(); }

 private:
  platform::sim::SimMessagePump& messages_;
};

// The identity of the item file is taken on the worker while the start reads
// the file; the read may then replace the file by a newer ".tmp" that an
// interrupted write left. The journal belongs to that newer file and must be
// replayed on top of it, not kept aside as belonging to the older one.
TEST(ItemJournal, AFileReplacedWhileTheStartReadsItIsTheOneTheJournalIsCheckedAgainst) {
  SimFileSystem disk;
  {
    ProgramRun run(disk);
    auto& history = run.Start();
    run.Copy(u"one");
    history.FlashData();
    run.Copy(u"two");  // in the journal, on top of the file holding "one"
  }
  const std::vector<std::uint8_t> newer = disk.ReadFile(kPlainFile);
  disk.WriteFile(kPlainFile, PlainItemFileBytes(std::span<const ItemRecord>{}, false));
  disk.WriteFile(u"C:\\Zelvar\\ch\\zlv_data.tmp", newer);
  disk.SetLastWriteTime(kPlainFile, 100);
  disk.SetLastWriteTime(u"C:\\Zelvar\\ch\\zlv_data.tmp", 200);

  ProgramRun next(disk);
  EagerWorker eager(next.sim.messages);
  const JournalSeams seams{next.cipher, eager, next.appendFiles};
  next.history = std::make_unique<TClipBoardHistoryService>(next, next.settings, next.hotKeys, nullptr, next.writer);
  next.history->SetCryptionService(next.cryption);
  next.history->EnableJournal(seams);
  next.history->Init(false, u".\\ch\\");

  ASSERT_EQ(next.history->Count(), 2);
  EXPECT_EQ(next.history->GetItem(0)->fullData(), u"two");
  EXPECT_EQ(next.history->GetItem(1)->fullData(), u"one");
  EXPECT_EQ(next.Boxes(), 0u);
  EXPECT_TRUE(FilesLike(disk, u".broken-").empty());
}

}  // namespace
}  // namespace zelvar
