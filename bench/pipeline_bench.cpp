// One clipboard change of the largest accepted size (1 MB in code page 932)
// through the whole update pipeline, store delay 0: read, size test, storing
// at the top of the history with its duplicate test and time stamp, feedback.
// The simulated clipboard hands out a copy of the text as the real one does.
//
// Three kinds of text: ASCII only; Japanese and ASCII mixed; and mixed with
// half-width katakana, whose one-byte characters leave the quick size bounds
// undecided, so the code page conversion runs.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "capture/clipboard_update_service.h"
#include "data/clipboard_history_service.h"
#include "hotkeys/hotkey_registrar.h"
#include "platform/sim/sim_platform.h"
#include "settings/setting_service.h"

namespace {

using namespace zelvar;

constexpr std::size_t kLimitBytes = 1024 * 1024;

// A text of exactly kLimitBytes bytes in code page 932 built from `piece`,
// padded with ASCII.
std::u16string TextOfLimitSize(std::u16string_view piece) {
  platform::sim::IconvCodePage codePage;
  const std::size_t pieceBytes = codePage.Cp932ByteCount(piece);
  std::u16string text;
  std::size_t bytes = 0;
  while (bytes + pieceBytes <= kLimitBytes) {
    text += piece;
    bytes += pieceBytes;
  }
  text.append(kLimitBytes - bytes, u'x');
  return text;
}

struct Pipeline {
  platform::sim::SimPlatform platform;
  TSettingService settings{platform, u"C:\\Zelvar\\Zelvar.xml"};
  platform::sim::SimClipboardListeners listeners{platform};
  NoItemHotKeys hotKeys;
  std::unique_ptr<TClipBoardUpdateService> service;
  std::unique_ptr<TClipBoardHistoryService> history;

  Pipeline() {
    settings.ReadSettings();
    settings.ClipBoardStoreDelay->IntValue = 0;
    settings.IgnoreBriefClipBoardUpd->IntValue = 0;
    settings.ClipBoardHistDataSize->IntValue = 1024;
    settings.ClipBoardHistStoreCount->IntValue = 20;
    service = std::make_unique<TClipBoardUpdateService>(platform, settings, listeners);
    history = std::make_unique<TClipBoardHistoryService>(platform, settings, hotKeys, nullptr, *service);
    history->Init(false, u".\\ch\\");
    service->Init(*history);
  }
};

void OnChangeOf(benchmark::State& state, std::u16string text) {
  Pipeline p;
  std::uint32_t counter = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Another program copies a new text of the same size.
    ++counter;
    for (int k = 0; k < 6; ++k)
      text[static_cast<std::size_t>(k)] = static_cast<char16_t>(u'a' + (counter >> (4 * k)) % 16);
    p.platform.clipboard.ExternalSetText(text);
    state.ResumeTiming();
    p.service->OnChange(false, u"", nullptr);
  }
  if (p.history->Count() == 0 || p.history->GetItem(0)->fullData() != text)
    state.SkipWithError("the text was not stored");
}

void BM_OnChange1MbAscii(benchmark::State& state) { OnChangeOf(state, TextOfLimitSize(u"The quick brown fox. ")); }
BENCHMARK(BM_OnChange1MbAscii)->Unit(benchmark::kMillisecond);

void BM_OnChange1MbMixed(benchmark::State& state) {
  OnChangeOf(state, TextOfLimitSize(u"クリップボードの履歴 text\r\n"));
}
BENCHMARK(BM_OnChange1MbMixed)->Unit(benchmark::kMillisecond);

void BM_OnChange1MbWithHalfWidthKana(benchmark::State& state) {
  OnChangeOf(state, TextOfLimitSize(u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞ 履歴\r\n"));
}
BENCHMARK(BM_OnChange1MbWithHalfWidthKana)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
