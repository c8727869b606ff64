// Writing and reading a history file of the largest realistic size: 10,000
// items of about 850 characters each, about 21 MB of UTF-16 with the markup.
// A plain memcpy of the same byte count runs alongside as the yardstick.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/xml.h"

namespace {

using namespace zelvar::xml;

constexpr int kItems = 10000;

std::u16string ItemText(int index) {
  static const std::u16string_view pieces[] = {
      u"クリップボードの履歴に残った文章です。",
      u"The quick brown fox jumps over the lazy dog ",
      u"\r\n",
      u"価格は<100円> & 税込み、",
      u"if (a < b && c > d) { return \"x\"; }",
      u"\n",
      u"全角ＡＢＣと半角ｶﾀｶﾅ、漢字かな交じり文。",
      u"\t- item ",
  };
  std::u16string text = u"#" + zelvar::ToU16(index) + u" ";
  for (std::size_t k = static_cast<std::size_t>(index); text.size() < 850; k = k * 7 + 3)
    text += pieces[k % std::size(pieces)];
  return text;
}

const Element& HistoryDocument() {
  static const Element root = [] {
    Element r(u"root");
    r.children.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
      Element& data = r.AddChild(u"data");
      data.AddChild(u"zlv", ItemText(i));
      data.AddChild(u"cmt", u"2024/05/06 07:08:09");
    }
    return r;
  }();
  return root;
}

const std::vector<std::uint8_t>& HistoryBytes() {
  static const std::vector<std::uint8_t> bytes = WriteToBytes(HistoryDocument());
  return bytes;
}

void BM_Memcpy(benchmark::State& state) {
  const auto& source = HistoryBytes();
  std::vector<std::uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(source.size()));
}

void BM_WriteToBytes(benchmark::State& state) {
  const Element& doc = HistoryDocument();
  std::size_t size = 0;
  for (auto _ : state) {
    const auto bytes = WriteToBytes(doc);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
  state.counters["MB"] = static_cast<double>(size) / 1e6;
}

void BM_WriteCompactText(benchmark::State& state) {
  const Element& doc = HistoryDocument();
  std::size_t size = 0;
  for (auto _ : state) {
    const auto text = WriteToText(doc, {Layout::Compact});
    size = text.size() * 2;
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

void ReadBench(benchmark::State& state, LineBreaks line_breaks) {
  const auto& bytes = HistoryBytes();
  for (auto _ : state) {
    const ReadResult r = LoadDocument(bytes, {line_breaks});
    if (!r.ok() || r.root.children.size() != kItems) {
      state.SkipWithError("the document did not read back");
      break;
    }
    benchmark::DoNotOptimize(&r);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_LoadDocumentCrLf(benchmark::State& state) { ReadBench(state, LineBreaks::CrLf); }
void BM_LoadDocumentAsInDocument(benchmark::State& state) { ReadBench(state, LineBreaks::AsInDocument); }

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteToBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCompactText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDocumentCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDocumentAsInDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
