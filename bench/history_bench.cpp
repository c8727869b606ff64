// The clipboard history at its largest: 10,000 items of 1,000 characters each
// (mixed Japanese and ASCII, about 1.5 KB each in code page 932).
//   - inserting a new text at the top of the full history (duplicate test,
//     size test, the item itself, dropping the oldest), beside the lookup the
//     duplicate test makes, once through the index and once the naive way;
//   - plain and regular-expression search over the whole history, beside a
//     memchr scan of the same bytes as the yardstick.
// Runs on the simulated platform (code page 932 through iconv).

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "common/clipboard_update_ctrl.h"
#include "data/clipboard_history_service.h"
#include "hotkeys/hotkey_registrar.h"
#include "platform/sim/sim_platform.h"
#include "settings/setting_service.h"

namespace {

using namespace zelvar;

constexpr int kItems = 10000;
constexpr std::size_t kLength = 1000;

// Items of one length whose texts differ only in their last characters: the
// case where comparing texts one by one costs most.
std::u16string ItemText(int index) {
  static const std::u16string_view pieces[] = {
      u"クリップボードの履歴に残った文章です。",
      u"The quick brown fox jumps over the lazy dog ",
      u"\r\n",
      u"価格は<100円> & 税込み、",
      u"if (a < b && c > d) { return \"x\"; }",
      u"全角ＡＢＣと漢字かな交じり文。",
      u"\t- item ",
  };
  std::u16string text;
  for (std::size_t k = static_cast<std::size_t>(index) % 97; text.size() < kLength; k = k * 7 + 3)
    text += pieces[k % std::size(pieces)];
  // Every 50th item holds the words the searches look for.
  if (index % 50 == 0) text.replace(400, 12, u"検索語 Needle");
  const std::u16string tag = u"#" + ToU16(index);
  text.resize(kLength - tag.size());
  return text + tag;
}

class BenchHistory : public TClipBoardHistoryService {
 public:
  using TClipBoardHistoryService::FList;
  using TClipBoardHistoryService::TClipBoardHistoryService;
};

// One full history shared by every benchmark, and twice as many texts as it
// holds: inserting them in turn always inserts a text the history no longer has.
struct World {
  platform::sim::SimPlatform platform;
  TSettingService settings{platform, u"C:\\Zelvar\\Zelvar.xml"};
  NoItemHotKeys hotKeys;
  NoClipboardWriter clipboard;  // no pipeline behind it: every text is dropped
  std::unique_ptr<BenchHistory> history;
  std::vector<std::u16string> texts;
  std::size_t next = 0;
  int absentByte = -1;  // a byte value found in no text

  World() {
    settings.ReadSettings();
    settings.ClipBoardHistStoreCount->IntValue = kItems;
    history = std::make_unique<BenchHistory>(platform, settings, hotKeys, nullptr, clipboard);
    history->Init(false, u".\\ch\\");
    for (int i = 0; i < 2 * kItems; ++i) texts.push_back(ItemText(i));
    for (int i = 0; i < kItems; ++i) history->Insert(0, texts[next++]);
    bool seen[256] = {};
    for (const auto& text : texts) {
      for (char16_t c : text) {
        seen[c & 0xFF] = true;
        seen[c >> 8] = true;
      }
    }
    for (int b = 1; b < 256 && absentByte < 0; ++b)
      if (!seen[b]) absentByte = b;
  }
  const std::u16string& NextText() {
    const auto& text = texts[next];
    next = (next + 1) % texts.size();
    return text;
  }
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_InsertIntoFullHistory(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.history->Insert(0, w.NextText()));
  }
  if (w.history->Count() != kItems) state.SkipWithError("the history is not full");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertIntoFullHistory)->Repetitions(9)->ReportAggregatesOnly(true);

// The duplicate test of an insertion, for a text that is not there.
void BM_DuplicateLookupIndexed(benchmark::State& state) {
  World& w = TheWorld();
  const std::u16string absent = ItemText(3 * kItems);
  for (auto _ : state) benchmark::DoNotOptimize(w.history->FList.FirstIndexOf(absent));
}
BENCHMARK(BM_DuplicateLookupIndexed)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_DuplicateLookupNaive(benchmark::State& state) {
  World& w = TheWorld();
  const std::u16string absent = ItemText(3 * kItems);
  for (auto _ : state) {
    int found = -1;
    for (std::size_t i = 0; i < w.history->FList.size(); ++i) {
      if (w.history->FList[i]->fullData() == absent) {
        found = static_cast<int>(i);
        break;
      }
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_DuplicateLookupNaive)->Repetitions(9)->ReportAggregatesOnly(true);

void Search(benchmark::State& state, std::u16string_view word, bool caseSensitive, int method) {
  World& w = TheWorld();
  std::size_t units = 0;
  for (std::size_t i = 0; i < w.history->FList.size(); ++i) units += w.history->FList[i]->fullData().size();
  for (auto _ : state) {
    w.history->Search(word, caseSensitive, TypeSearchCondComparisonType::Include, method);
    if (w.history->GetCountOrSearchCount() != kItems / 50) state.SkipWithError("wrong number of hits");
  }
  w.history->ClearSearch();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * units * 2));
}

void BM_SearchPlainJapanese(benchmark::State& state) { Search(state, u"検索語", true, kSearchMethodPlain); }
BENCHMARK(BM_SearchPlainJapanese)->Unit(benchmark::kMillisecond);

// An ASCII word ignoring case: the search also processes messages after every item.
void BM_SearchPlainAsciiIgnoringCase(benchmark::State& state) { Search(state, u"needle", false, kSearchMethodPlain); }
BENCHMARK(BM_SearchPlainAsciiIgnoringCase)->Unit(benchmark::kMillisecond);

void BM_SearchRegex(benchmark::State& state) { Search(state, u"検索語\\s+N[a-z]+dle", true, kSearchMethodRegex); }
BENCHMARK(BM_SearchRegex)->Unit(benchmark::kMillisecond);

// What the romaji library makes of a word: alternatives, one of them in
// ASCII letters that most texts contain somewhere ("k"), so few texts can be
// passed over unread.
void BM_SearchRegexRomajiLike(benchmark::State& state) {
  Search(state, u"(検索語|けんさくご|ケンサクゴ|kensakugo|ｋｅｎｓａｋｕｇｏ)", true, kSearchMethodRegex);
}
BENCHMARK(BM_SearchRegexRomajiLike)->Unit(benchmark::kMillisecond);

// The yardstick: memchr over the same bytes for a byte that never occurs.
void BM_MemchrSameBytes(benchmark::State& state) {
  World& w = TheWorld();
  if (w.absentByte < 0) state.SkipWithError("every byte value occurs");
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (std::size_t i = 0; i < w.history->FList.size(); ++i) {
      const auto& text = w.history->FList[i]->fullData();
      benchmark::DoNotOptimize(std::memchr(text.data(), w.absentByte, text.size() * 2));
      bytes += text.size() * 2;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_MemchrSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
