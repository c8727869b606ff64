// The history's journal and its writes off the user-interface thread, at the
// history's largest: 10,000 items of 700 characters (mixed Japanese and
// ASCII, about 1 KB each in code page 932), encrypted (built-in key: RC4 item
// file, AES-256-GCM journal), on a real folder of the temporary directory
// through Linux's own file system (every write and every append reaches the
// disk with fsync before it returns).
//
// Measured, each on its own:
//   - a stored clip: the history's insertion into the full list (which
//     pushes the oldest item out) with the journal (encoding, sealing, the
//     flushed append) and without it; the difference is the journal's work
//     on the user-interface thread;
//   - an auto-save in its three parts: the user-interface thread's snapshot
//     and hand-off, the worker's full write (serialising, encrypting,
//     writing), and the user-interface thread's completion (the next
//     journal, the two renames); beside them the snapshot as it would be if
//     it copied every text, and the full write as it was, all of it on the
//     user-interface thread;
//   - a start: reading the history file, with a journal of 1,000 stored
//     clips to replay and without one, the key derivation the journal's
//     start needs (run on the worker while the file is read), and the
//     journal's part of a start alone.
// At the end the figures the targets are about.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/text.h"
#include "data/clipboard_history_service.h"
#include "data/item_files.h"
#include "data/item_journal.h"
#include "platform/posix/posix_append_files.h"
#include "platform/posix/posix_platform.h"
#include "platform/sim/openssl_cipher.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_worker.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"

namespace {

using namespace zelvar;
namespace fs = std::filesystem;

constexpr int kItems = 10000;
constexpr std::size_t kLength = 700;
constexpr int kJournalRecords = 1000;

std::u16string ItemText(int index) {
  static const std::u16string_view pieces[] = {
      u"クリップボードの履歴に残った文章です。",
      u"The quick brown fox jumps over the lazy dog ",
      u"価格は<100円> & 税込み、",
      u"if (a < b && c > d) { return \"x\"; }",
      u"全角ＡＢＣと漢字かな交じり文。",
      u"\t- item ",
  };
  std::u16string text;
  for (std::size_t k = static_cast<std::size_t>(index) % 89; text.size() < kLength; k = k * 7 + 3) {
    text += pieces[k % std::size(pieces)];
    if (index % 5 == 0 && k % 3 == 0) text += u"\r\n";
  }
  const std::u16string tag = u"#" + ToU16(index);
  text.resize(kLength - tag.size());
  return text + tag;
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

// A worker on a thread of its own, as on Windows; completions run on Drain.
class ThreadWorker final : public platform::IWorker {
 public:
  ThreadWorker() : thread_([this] { Loop(); }) {}
  ~ThreadWorker() override {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  void Post(std::function<void()> job, std::function<void()> done) override {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      queued_.push_back({std::move(job), std::move(done)});
    }
    changed_.notify_all();
  }
  void Drain() override {
    std::deque<std::function<void()>> finished;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return queued_.empty() && !running_; });
      finished.swap(finished_);
    }
    for (auto& done : finished)
      if (done) done();
  }

 private:
  void Loop() {
    for (;;) {
      std::pair<std::function<void()>, std::function<void()>> next;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (stopping_) return;
        next = std::move(queued_.front());
        queued_.pop_front();
        running_ = true;
      }
      if (next.first) next.first();
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        finished_.push_back(std::move(next.second));
        running_ = false;
      }
      changed_.notify_all();
    }
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<std::function<void()>, std::function<void()>>> queued_;
  std::deque<std::function<void()>> finished_;
  bool running_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// A folder of the temporary directory as the program's folder.
struct Folder {
  Folder() {
    static int made = 0;
    path = fs::temp_directory_path() /
           ("zelvar-journal-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    fs::create_directories(path);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::u16string Program() const { return path.u16string(); }
  fs::path path;
};

// Linux's files, the simulated platform for the rest.
class DiskPlatform final : public platform::ForwardingPlatform {
 public:
  DiskPlatform() : ForwardingPlatform(sim) {}
  platform::IFileSystem& Files() override { return files; }
  platform::sim::SimPlatform sim;
  platform::posix::PosixFileSystem files;
};

// One run of the program over a folder.
struct Program {
  explicit Program(const Folder& folder, bool journal, platform::IWorker* worker = nullptr)
      : worker_(worker != nullptr ? *worker : simWorker) {
    platform.files.SetCurrentDirectory(folder.Program());
    settings.ReadSettings();
    settings.EncodeAndSave->BooleanValue = true;
    settings.ClipBoardHistStoreCount->IntValue = kItems;
    history.SetCryptionService(cryption);
    if (journal) history.EnableJournal(seams);
  }
  void Start() { history.Init(false, u".\\ch\\"); }

  DiskPlatform platform;
  TSettingService settings{platform, u"Zelvar.xml"};
  TCryptionService cryption{platform, settings};
  platform::sim::OpensslCipher cipher;
  platform::sim::SimWorker simWorker{platform.sim.messages};
  platform::IWorker& worker_;
  platform::posix::PosixAppendFiles appendFiles{platform.files};
  JournalSeams seams{cipher, worker_, appendFiles};
  NoHotKeys hotKeys;
  NoClipboard clipboard;
  TClipBoardHistoryService history{platform, settings, hotKeys, nullptr, clipboard};
};

// The full history in its file (and, with `records`, that many clips stored
// since, in the journal), made once per folder.
void Fill(const Folder& folder, int records) {
  Program program(folder, true);
  program.Start();
  for (int i = kItems - 1; i >= 0; --i) program.history.Insert(0, ItemText(i));
  program.history.FlashData();
  for (int i = 0; i < records; ++i) program.history.Insert(0, ItemText(kItems + i));
}

int g_clip = 100000;

void BM_StoreClip(benchmark::State& state) {
  const bool journal = state.range(0) != 0;
  Folder folder;
  Fill(folder, 0);
  Program program(folder, journal);
  program.Start();
  for (auto _ : state) {
    state.PauseTiming();
    std::u16string text = ItemText(++g_clip);
    state.ResumeTiming();
    benchmark::DoNotOptimize(program.history.Insert(0, std::move(text)));
    state.PauseTiming();
    // A compaction the journal asks for runs now, off the clock, as on the worker.
    program.simWorker.Drain();
    state.ResumeTiming();
  }
}

// The three parts of an auto-save; state.range(0) says which one is timed.
enum Part { kSnapshot = 0, kWorker = 1, kCompletion = 2 };

void BM_AutoSave(benchmark::State& state) {
  const Part timed = static_cast<Part>(state.range(0));
  Folder folder;
  Fill(folder, 0);
  Program program(folder, true);
  program.Start();
  auto time = [&](Part part, const std::function<void()>& run) {
    if (part != timed) state.PauseTiming();
    run();
    if (part != timed) state.ResumeTiming();
  };
  for (auto _ : state) {
    state.PauseTiming();
    program.history.Insert(0, ItemText(++g_clip));  // something to write
    state.ResumeTiming();
    time(kSnapshot, [&] { program.history.SaveInBackground(); });
    // The worker's two jobs (the item file, then the switch to the next
    // journal), each followed by its completion on the user-interface thread.
    time(kWorker, [&] { program.simWorker.RunNext(); });
    time(kCompletion, [&] { program.platform.sim.messages.ProcessPendingMessages(); });
    time(kWorker, [&] { program.simWorker.RunNext(); });
    time(kCompletion, [&] { program.platform.sim.messages.ProcessPendingMessages(); });
  }
  if (program.history.Journal()->RecordsSinceWrite() != 0) state.SkipWithError("the write did not finish");
}

// What the snapshot would cost if it copied every text.
void BM_SnapshotCopyingTexts(benchmark::State& state) {
  std::vector<std::u16string> texts;
  for (int i = 0; i < kItems; ++i) texts.push_back(ItemText(i));
  for (auto _ : state) {
    std::vector<std::u16string> copy(texts.begin(), texts.end());
    benchmark::DoNotOptimize(copy.data());
  }
}

// The full write as it was: all of it on the user-interface thread.
void BM_FullWriteOnUiThread(benchmark::State& state) {
  const bool encrypted = state.range(0) != 0;
  Folder folder;
  Program program(folder, false);
  program.settings.EncodeAndSave->BooleanValue = encrypted;
  program.Start();
  for (int i = kItems - 1; i >= 0; --i) program.history.Insert(0, ItemText(i));
  for (auto _ : state) program.history.FlashData();
}

// A start: the file read, and with a journal of 1,000 clips its replay.
void BM_Start(benchmark::State& state) {
  const bool journal = state.range(0) != 0;
  const bool threaded = state.range(1) != 0;
  Folder folder;
  Fill(folder, journal ? kJournalRecords : 0);
  for (auto _ : state) {
    state.PauseTiming();
    auto worker = threaded ? std::make_unique<ThreadWorker>() : nullptr;
    auto program = std::make_unique<Program>(folder, journal, worker.get());
    state.ResumeTiming();
    program->Start();
    state.PauseTiming();
    if (program->history.Count() != kItems) state.SkipWithError("the history did not come back whole");
    if (journal && program->history.Journal()->RecordsSinceWrite() != kJournalRecords)
      state.SkipWithError("the journal was not replayed");
    program.reset();
    worker.reset();
    state.ResumeTiming();
  }
}

// The journal's part of a start alone, its key derivation apart (which runs
// on the worker while the file is read): reading and checking the journal,
// the identity of the item file, opening the records, applying them.
void BM_ReplayAlone(benchmark::State& state) {
  Folder folder;
  Fill(folder, kJournalRecords);
  for (auto _ : state) {
    state.PauseTiming();
    auto program = std::make_unique<Program>(folder, true);
    // As a start goes, with the journal's steps taken apart: the key first.
    ItemFiles files(program->platform, program->cryption);
    static const bool kNoHotKeys = false;
    ItemJournal journal(program->platform, program->seams, program->cryption, files, u".\\ch\\", u"zlv_data",
                        kNoHotKeys, [] { return std::make_shared<const ItemSnapshot>(); });
    journal.BeginOpen();
    program->simWorker.Drain();
    files.Read(u".\\ch\\", u"zlv_data", false);
    state.ResumeTiming();
    auto steps = journal.Open();
    std::size_t changes = 0;
    for (const auto& step : steps) changes += step.size();
    journal.Opened(steps.size());
    benchmark::DoNotOptimize(changes);
    state.PauseTiming();
    if (steps.size() != static_cast<std::size_t>(kJournalRecords)) state.SkipWithError("not every record replayed");
    state.ResumeTiming();
  }
}

void BM_KeyDerivation(benchmark::State& state) {
  platform::sim::OpensslCipher cipher;
  const std::vector<std::uint8_t> secret = Utf16ToLeBytes(kBuiltInPassphraseDefault);
  const std::vector<std::uint8_t> salt(16, 7);
  for (auto _ : state)
    benchmark::DoNotOptimize(cipher.DeriveKey(secret, salt, ItemJournal::kIterations, platform::kAeadKeySize));
}

BENCHMARK(BM_StoreClip)->ArgName("journal")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_AutoSave)->ArgName("part")->Arg(kSnapshot)->Arg(kWorker)->Arg(kCompletion)->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_SnapshotCopyingTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullWriteOnUiThread)->ArgName("encrypted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Start)->ArgNames({"journal", "threaded"})->Args({0, 0})->Args({1, 0})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_ReplayAlone)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
