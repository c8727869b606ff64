// Opening the main screen on a full history: 10,000 items of 300 characters
// (mixed Japanese and ASCII), the first page rendered from the command to the
// state the view paints: a new layout, the page caption, every row's caption
// through the row format and fitted to the row by measuring, and the
// placement at the pointer.
//
// The text measurer stands in for the window system's: each call costs a
// fixed time (argument 1, in nanoseconds; about what measuring a short string
// in a device context takes) and then adds up character widths. Argument 0 is
// the number of rows on a page (25, the factory value, and 108, the most).
// The counter "measures" is the number of measuring calls per opening.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "base/text.h"
#include "common/clipboard_update_ctrl.h"
#include "data/clipboard_history_service.h"
#include "hotkeys/hotkey_registrar.h"
#include "platform/sim/sim_platform.h"
#include "settings/setting_service.h"
#include "ui/main_screen_presenter.h"

namespace {

using namespace zelvar;

constexpr int kItems = 10000;
constexpr std::size_t kLength = 300;

std::u16string ItemText(int index) {
  static const std::u16string_view pieces[] = {
      u"クリップボードの履歴に残った文章です。",
      u"The quick brown fox jumps over the lazy dog ",
      u"\r\n",
      u"価格は<100円> & 税込み、",
      u"全角ＡＢＣと漢字かな交じり文。",
  };
  std::u16string text;
  for (std::size_t k = static_cast<std::size_t>(index) % 31; text.size() < kLength; k = k * 7 + 3)
    text += pieces[k % std::size(pieces)];
  const std::u16string tag = u"#" + ToU16(index);
  text.resize(kLength - tag.size());
  return tag + text;
}

class FixedCostMeasurer : public ITextMeasurer {
 public:
  explicit FixedCostMeasurer(std::chrono::nanoseconds cost) : cost_(cost) {}
  int TextWidth(const ScreenFont& font, std::u16string_view text) override {
    ++calls;
    const auto until = std::chrono::steady_clock::now() + cost_;
    while (std::chrono::steady_clock::now() < until) {
    }
    const int unit = font.PixelHeight() / 2;
    int width = 0;
    for (const char16_t c : text) width += c < 0x80 ? unit : 2 * unit;
    return width;
  }
  long long calls = 0;

 private:
  std::chrono::nanoseconds cost_;
};

// A window that only keeps its rectangle, on one 96-DPI monitor.
class QuietView : public IMainScreenView {
 public:
  ScreenPoint CursorPos() override { return {800, 600}; }
  MonitorInfo MonitorNearestPoint(ScreenPoint) override { return monitor_; }
  MonitorInfo MonitorNearestWindow() override { return monitor_; }
  int SystemPixelsPerInch() override { return 96; }
  ScreenRect WindowBounds() override { return bounds_; }
  void SetWindowBounds(const ScreenRect& bounds) override { bounds_ = bounds; }
  bool IsShowing() override { return showing_; }
  void ShowWindow(bool) override { showing_ = true; }
  void HideWindow() override { showing_ = false; }
  void BringToForeground() override {}
  void SetOpacity(int) override {}
  void ApplyLayout(const MainScreenLayout& layout) override { benchmark::DoNotOptimize(layout.rows.data()); }
  void Repaint(const MainScreenState& state) override { benchmark::DoNotOptimize(state.FLblList.data()); }
  void SetSearchBoxText(std::u16string_view) override {}
  void SetSearchBoxEnabled(bool) override {}
  bool SearchBoxHasFocus() override { return false; }
  void ReleaseMouseCapture() override {}
  void BeginDragMove() override {}

 private:
  MonitorInfo monitor_{{0, 0, 1920, 1080}, 96, 96};
  ScreenRect bounds_{};
  bool showing_ = false;
};

void BM_OpenMainScreen(benchmark::State& state) {
  platform::sim::SimPlatform platform;
  TSettingService settings(platform, u"C:\\Zelvar\\Zelvar.xml");
  settings.ReadSettings();
  settings.ClipBoardListDispCount->IntValue = static_cast<int>(state.range(0));
  settings.KeepLastTabPage->BooleanValue = true;  // the page set below is the one shown
  NoItemHotKeys hotKeys;
  NoClipboardWriter clipboard;  // no pipeline behind it: every text is dropped
  TClipBoardHistoryService history(platform, settings, hotKeys, nullptr, clipboard);
  history.Init(false, u".\\ch\\");
  for (int i = kItems; i >= 1; --i) history.Insert(0, ItemText(i));
  if (history.Count() != kItems) state.SkipWithError("history not full");

  FixedCostMeasurer measurer(std::chrono::nanoseconds(state.range(1)));
  QuietView view;
  const RunState runState;
  MainScreenPresenter screen(platform, settings, history, runState, view, measurer);
  screen.Start();
  const long long before = measurer.calls;
  int page = 1;
  for (auto _ : state) {
    // A different page each time, so nothing of the last opening is reused.
    history.SetPage(page);
    screen.LayoutMainScreen(-1);
    screen.ShowMainScreen(TypeMainScreenTabType::ClipBoardTab, false);
    benchmark::DoNotOptimize(screen.State().FLblList.front().caption.data());
    page = page % history.GetNumberOfPages() + 1;
  }
  state.counters["measures"] =
      benchmark::Counter(static_cast<double>(measurer.calls - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenMainScreen)
    ->ArgsProduct({{25, 108}, {0, 2000}})
    ->ArgNames({"rows", "measure_ns"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
