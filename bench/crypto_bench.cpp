// SHA-1 and RC4 over 20 MB (the size of a large history file), the file
// cipher as the stores use it (UTF-16 text to encrypted bytes and back), and
// a plain memcpy of the same bytes as the yardstick. At the end every result
// is also given as a multiple of the memcpy time of the same run, in CPU time,
// which other processes on a shared machine disturb less than wall time.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/rc4.h"
#include "base/sha1.h"
#include "settings/cryption.h"

namespace {

constexpr std::size_t kBytes = 20u * 1000u * 1000u;

const std::vector<std::uint8_t>& Data() {
  static const std::vector<std::uint8_t> data = [] {
    std::vector<std::uint8_t> d(kBytes);
    std::uint32_t x = 2463534242u;
    for (auto& b : d) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      b = static_cast<std::uint8_t>(x);
    }
    return d;
  }();
  return data;
}

const std::u16string& Text() {
  static const std::u16string text = [] {
    const auto& d = Data();
    std::u16string t(kBytes / 2, u'\0');
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = static_cast<char16_t>(d[2 * k] | (d[2 * k + 1] << 8));
    return t;
  }();
  return text;
}

void Bytes(benchmark::State& state) { state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBytes)); }

void BM_Memcpy(benchmark::State& state) {
  const auto& source = Data();
  std::vector<std::uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  Bytes(state);
}

void BM_Sha1(benchmark::State& state) {
  const auto& source = Data();
  for (auto _ : state) {
    auto digest = zelvar::Sha1::Hash(source);
    benchmark::DoNotOptimize(digest.data());
  }
  Bytes(state);
}

void BM_Rc4(benchmark::State& state) {
  std::vector<std::uint8_t> buffer = Data();
  const std::uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (auto _ : state) {
    zelvar::Rc4 rc4(key);
    rc4.Process(buffer);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  Bytes(state);
}

void BM_EncryptText(benchmark::State& state) {
  const auto key = zelvar::DeriveCryptionKey(u"benchmark", false);
  for (auto _ : state) {
    auto bytes = zelvar::EncryptText(Text(), key);
    benchmark::DoNotOptimize(bytes.data());
  }
  Bytes(state);
}

void BM_DecryptText(benchmark::State& state) {
  const auto key = zelvar::DeriveCryptionKey(u"benchmark", false);
  for (auto _ : state) {
    auto text = zelvar::DecryptText(Data(), key);
    benchmark::DoNotOptimize(text.data());
  }
  Bytes(state);
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rc4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncryptText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecryptText)->Unit(benchmark::kMillisecond);

// The console output plus, at the end, each time as a multiple of memcpy's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With --benchmark_repetitions the median stands for the benchmark.
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      const auto& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times_[name] = run.GetAdjustedCPUTime();
        medians_.insert(name);
      } else if (run.run_type == Run::RT_Iteration && medians_.count(name) == 0) {
        times_[name] = run.GetAdjustedCPUTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto memcpy = times_.find("BM_Memcpy");
    if (memcpy == times_.end() || memcpy->second <= 0) return;
    std::printf("\nCPU time per 20 MB relative to memcpy of the same run:\n");
    for (const auto& [name, time] : times_)
      std::printf("  %-16s %8.1f x   (%.0f MB/s)\n", name.c_str(), time / memcpy->second, kBytes / 1e6 / (time / 1e3));
  }

 private:
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
