// The history file at its largest: 10,000 items of 700 characters (mixed
// Japanese and ASCII, every fifth one over several lines; about 1 KB each in
// code page 932, the unit of the program's size limit), loaded and saved plain
// and encrypted through the store, on a real folder of the temporary
// directory (through std::filesystem and file streams, without syncing).
//
// Beside each, in the same run, the yardstick the store is measured against:
// reading (or writing) the same number of bytes, and RC4 over them for the
// encrypted form, without any XML. At the end each load and save is given as
// a multiple of its yardstick, in CPU time, and the peak of memory a save
// takes beyond what was in use before it, as a multiple of the items' text
// (UTF-16) size, counted by this program's operator new.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "base/rc4.h"
#include "base/text.h"
#include "base/wildcard.h"
#include "data/main_data_service.h"
#include "hotkeys/hotkey_registrar.h"
#include "platform/sim/sim_platform.h"
#include "settings/cryption.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"

// ---- Counting allocator ------------------------------------------------------
// Each block carries its size in front, so that every release is counted.

namespace {

// Counted only while a memory figure is taken, so that the timings do not
// pay for the counting. The benchmark runs on one thread.
bool g_counting = false;
std::size_t g_inUse = 0;
std::size_t g_peak = 0;
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size) noexcept {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  *reinterpret_cast<std::size_t*>(block) = g_counting ? size : 0;
  if (g_counting) {
    g_inUse += size;
    g_peak = std::max(g_peak, g_inUse);
  }
  return block + kHeader;
}

void Release(void* pointer) noexcept {
  if (pointer == nullptr) return;
  auto* block = static_cast<unsigned char*>(pointer) - kHeader;
  g_inUse -= *reinterpret_cast<std::size_t*>(block);  // 0 for blocks taken while not counting
  std::free(block);
}

void* AllocateOrThrow(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace {

using namespace zelvar;

constexpr int kItems = 10000;
constexpr std::size_t kLength = 700;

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

namespace fs = std::filesystem;

// A real folder as the program's current directory.
class DiskFiles : public platform::IFileSystem {
 public:
  DiskFiles() {
    static int made = 0;
    root_ = fs::temp_directory_path() /
            ("zelvar-item-files-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    fs::create_directories(root_);
  }
  ~DiskFiles() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::u16string CurrentDirectory() override { return root_.u16string(); }
  void SetCurrentDirectory(std::u16string_view) override { throw platform::PlatformError(u"not here"); }
  std::u16string ExpandPath(std::u16string_view path) override { return Path(path).u16string(); }
  bool FileExists(std::u16string_view path) override { return fs::is_regular_file(Path(path)); }
  bool DirectoryExists(std::u16string_view path) override { return fs::is_directory(Path(path)); }
  std::vector<std::uint8_t> ReadFile(std::u16string_view path) override {
    std::ifstream in(Path(path), std::ios::binary);
    if (!in) throw platform::PlatformError(u"cannot open");
    std::vector<std::uint8_t> data(fs::file_size(Path(path)));
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return data;
  }
  void WriteFile(std::u16string_view path, const std::vector<std::uint8_t>& data) override {
    std::ofstream out(Path(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out.flush()) throw platform::PlatformError(u"cannot write");
  }
  void DeleteFile(std::u16string_view path) override { fs::remove(Path(path)); }
  void ReplaceFile(std::u16string_view from, std::u16string_view to) override { fs::rename(Path(from), Path(to)); }
  void CreateDirectories(std::u16string_view path) override { fs::create_directories(Path(path)); }
  std::optional<std::int64_t> LastWriteTime(std::u16string_view path) override {
    std::error_code error;
    const auto time = fs::last_write_time(Path(path), error);
    if (error) return std::nullopt;
    return static_cast<std::int64_t>(time.time_since_epoch().count());
  }
  std::optional<std::vector<platform::DirEntry>> List(std::u16string_view folder,
                                                      std::u16string_view pattern) override {
    if (!fs::is_directory(Path(folder))) return std::nullopt;
    std::vector<platform::DirEntry> entries;
    for (const auto& entry : fs::directory_iterator(Path(folder))) {
      const std::u16string name = entry.path().filename().u16string();
      if (WildcardMatch(name, pattern)) entries.push_back({name, entry.is_directory()});
    }
    return entries;
  }
  void DeleteTree(std::u16string_view folder) override { fs::remove_all(Path(folder)); }
  bool CopyFolderContents(std::u16string_view, std::u16string_view, bool) override { return false; }

 private:
  fs::path Path(std::u16string_view path) const {
    std::u16string native(path);
    std::replace(native.begin(), native.end(), u'\\', u'/');
    const fs::path p(native);
    return (p.is_absolute() ? p : root_ / p).lexically_normal();
  }
  fs::path root_;
};

// The simulated platform for all but the files.
class DiskPlatform : public platform::ForwardingPlatform {
 public:
  DiskPlatform() : ForwardingPlatform(sim) {}  // only bound here; `sim` is made before any use
  platform::IFileSystem& Files() override { return files; }

  platform::sim::SimPlatform sim;
  DiskFiles files;
};

// A store with the history's list and limits.
class Store : public TMainDataService {
 public:
  Store(platform::Platform& platform, TSettingService& settings, IHotKeyRegistrar& hotKeys)
      : TMainDataService(platform, settings, hotKeys, nullptr) {
    FSaveHotKeyFlg = false;
    FListSizeMax = kItems;
    CreateNoneData();
  }
  void Fill() {
    for (int i = kItems - 1; i >= 0; --i)
      InsertItem(list, 0, false, u"", u"2026/01/15 09:30:" + ToU16(i % 60 + 100).substr(1), ItemText(i));
  }
  bool Load() { return ReadXmlData(list, u".\\ch\\", u"zlv_data"); }
  void Clear() { ClearItems(list); }
  bool Save() { return WriteXmlData(list, u".\\ch\\", u"zlv_data"); }
  std::size_t TextBytes() const {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < list.size(); ++i) bytes += 2 * (list[i]->fullData().size() + list[i]->extraInfo.size());
    return bytes;
  }
  void OnItemHotKey(TMainDataDto&) override {}
  const ItemRefs& GetPageList() override { return BuildPageList(list, 25); }
  int GetFirstNumberOfPage(int page) override { return CalcFirstNumber(page, 25); }
  int GetLastNumberOfPage(int page) override { return CalcLastNumber(list, page, 25); }
  int GetNumberOfPages() override { return CalcNumberOfPages(list, 25); }
  int GetNumberOfItemsOnPage() override { return CalcItemsOnPage(list, 25); }

  ItemList list;
};

struct World {
  explicit World(bool encrypted) {
    settings.ReadSettings();
    settings.EncodeAndSave->BooleanValue = encrypted;
    store.SetCryptionService(cryption);
    store.Fill();
    store.Save();
    file = encrypted ? u".\\ch\\zlv_data.dat" : u".\\ch\\zlv_data.xml";
    fileBytes = platform.files.ReadFile(file).size();
  }
  DiskPlatform platform;
  TSettingService settings{platform, u"C:\\Zelvar\\Zelvar.xml"};
  TCryptionService cryption{platform, settings};
  NoItemHotKeys hotKeys;
  Store store{platform, settings, hotKeys};
  std::u16string file;
  std::size_t fileBytes = 0;
};

World& Plain() {
  static World world(false);
  return world;
}

World& Encrypted() {
  static World world(true);
  return world;
}

World& Of(const benchmark::State& state) { return state.range(0) != 0 ? Encrypted() : Plain(); }

void Bytes(benchmark::State& state, const World& world) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(world.fileBytes));
}

void BM_Save(benchmark::State& state) {
  World& world = Of(state);
  for (auto _ : state) benchmark::DoNotOptimize(world.store.Save());
  Bytes(state, world);
}

// Into an empty list, as at start-up.
void BM_Load(benchmark::State& state) {
  World& world = Of(state);
  for (auto _ : state) {
    state.PauseTiming();
    world.store.Clear();
    state.ResumeTiming();
    world.store.Load();
    benchmark::DoNotOptimize(world.store.list.size());
  }
  if (world.store.list.size() != kItems) state.SkipWithError("the history did not come back whole");
  Bytes(state, world);
}

// The yardstick of a save: the file's number of bytes (RC4-encrypted for the
// encrypted form) written to the same disk.
void BM_WriteBytes(benchmark::State& state) {
  World& world = Of(state);
  const bool encrypted = state.range(0) != 0;
  const std::vector<std::uint8_t> source(world.fileBytes, 0x5A);
  const auto key = DeriveCryptionKey(u"yardstick", false);
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes = source;
    if (encrypted) Rc4(key.bytes).Process(bytes);
    world.platform.files.WriteFile(u".\\ch\\yardstick.bin", bytes);
  }
  Bytes(state, world);
}

// The yardstick of a load: the file read, and RC4-decrypted for the encrypted form.
void BM_ReadBytes(benchmark::State& state) {
  World& world = Of(state);
  const bool encrypted = state.range(0) != 0;
  const auto key = DeriveCryptionKey(u"yardstick", false);
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes = world.platform.files.ReadFile(world.file);
    if (encrypted) Rc4(key.bytes).Process(bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  Bytes(state, world);
}

BENCHMARK(BM_Save)->ArgName("encrypted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBytes)->ArgName("encrypted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->ArgName("encrypted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytes)->ArgName("encrypted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The console output plus, at the end, each load and save against its yardstick.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times_[run.run_name.str()] = run.GetAdjustedCPUTime();
        medians_.insert(run.run_name.str());
      } else if (run.run_type == Run::RT_Iteration && medians_.count(run.run_name.str()) == 0) {
        times_[run.run_name.str()] = run.GetAdjustedCPUTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nCPU time against the yardstick of the same run (target: at most 2 x):\n");
    for (const char* form : {"0", "1"}) {
      const std::string suffix = std::string("/encrypted:") + form;
      for (const auto& [measured, yardstick] :
           {std::pair{"BM_Save", "BM_WriteBytes"}, std::pair{"BM_Load", "BM_ReadBytes"}}) {
        const auto m = times_.find(measured + suffix);
        const auto y = times_.find(yardstick + suffix);
        if (m == times_.end() || y == times_.end() || y->second <= 0) continue;
        std::printf("  %-24s %8.2f ms  yardstick %8.2f ms  = %5.2f x\n", (measured + suffix).c_str(), m->second,
                    y->second, m->second / y->second);
      }
    }
  }

 private:
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};

// The peak of memory one call takes beyond what was in use before it.
template <typename F>
std::size_t PeakExtra(F&& call) {
  g_inUse = 0;
  g_peak = 0;
  g_counting = true;
  call();
  g_counting = false;
  return g_peak;
}

void ReportMemory() {
  std::printf("\nPeak memory beyond what was in use before (target for a save: at most 3 x the text):\n");
  for (World* world : {&Plain(), &Encrypted()}) {
    const bool encrypted = world == &Encrypted();
    const double text = static_cast<double>(world->store.TextBytes());
    const std::size_t save = PeakExtra([&] { world->store.Save(); });
    world->store.Clear();
    const std::size_t load = PeakExtra([&] { world->store.Load(); });
    std::printf("  %-9s text %6.2f MB, file %6.2f MB: save %6.2f MB = %4.2f x the text, load %6.2f MB = %4.2f x\n",
                encrypted ? "encrypted" : "plain", text / 1e6, static_cast<double>(world->fileBytes) / 1e6,
                static_cast<double>(save) / 1e6, static_cast<double>(save) / text, static_cast<double>(load) / 1e6,
                static_cast<double>(load) / text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  ReportMemory();
  benchmark::Shutdown();
  return 0;
}
