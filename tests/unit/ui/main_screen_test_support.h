#pragma once
// Shared pieces of the main screen tests: a measurer whose widths follow the
// font's size, a view over scripted monitors that reports a DPI change when a
// move takes the window to a monitor of another DPI (as the system does, in
// the middle of the move), and a fixture with the history and the presenter.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "data/clip_test_support.h"
#include "data/clipboard_history_service.h"
#include "ui/main_screen_presenter.h"

namespace zelvar::testing {

// Half the font's pixel height for an ASCII character, the full height for
// any other character (a surrogate pair is one character); a lone half of a
// pair takes no room, as a missing glyph may not.
class FakeMeasurer : public ITextMeasurer {
 public:
  int TextWidth(const ScreenFont& font, std::u16string_view text) override {
    ++calls;
    const int unit = font.PixelHeight() / 2;
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        ++i;
      } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
        continue;
      }
      width += text[i] < 0x80 ? unit : 2 * unit;
    }
    return width;
  }
  int calls = 0;
};

class FakeView : public IMainScreenView {
 public:
  FakeView() { monitors.push_back({{0, 0, 1920, 1080}, 96, 96}); }

  // The monitor holding the point, else the nearest one.
  MonitorInfo Nearest(ScreenPoint p) const {
    const MonitorInfo* best = nullptr;
    long long bestDistance = 0;
    for (const auto& m : monitors) {
      const long long dx =
          p.x < m.bounds.left ? m.bounds.left - p.x : (p.x >= m.bounds.Right() ? p.x - m.bounds.Right() + 1 : 0);
      const long long dy =
          p.y < m.bounds.top ? m.bounds.top - p.y : (p.y >= m.bounds.Bottom() ? p.y - m.bounds.Bottom() + 1 : 0);
      const long long distance = dx * dx + dy * dy;
      if (best == nullptr || distance < bestDistance) {
        best = &m;
        bestDistance = distance;
      }
    }
    return best != nullptr ? *best : MonitorInfo{};
  }

  ScreenPoint CursorPos() override { return cursor; }
  MonitorInfo MonitorNearestPoint(ScreenPoint point) override { return Nearest(point); }
  MonitorInfo MonitorNearestWindow() override { return Nearest({bounds.left, bounds.top}); }
  int SystemPixelsPerInch() override { return systemPixelsPerInch; }
  ScreenRect WindowBounds() override { return bounds; }

  void SetWindowBounds(const ScreenRect& r) override {
    moves.push_back(r);
    bounds = r;
    const MonitorInfo m = Nearest({r.left, r.top});
    if (presenter != nullptr && showing && r.width > 0 && m.dpi != presenter->State().FNewDpi) ++flashes;
    if (windowDpi == 0 || presenter == nullptr) {
      windowDpi = m.dpi;
      return;
    }
    if (m.dpi == windowDpi) return;
    const int old = windowDpi;
    windowDpi = m.dpi;
    presenter->OnDpiChanged(m.dpi,
                            {r.left, r.top, MulDivRound(r.width, m.dpi, old), MulDivRound(r.height, m.dpi, old)});
  }

  bool IsShowing() override { return showing; }
  void ShowWindow(bool makeForeground) override {
    ++shows;
    showing = true;
    if (makeForeground) ++foregrounds;
  }
  void HideWindow() override {
    ++hides;
    showing = false;
  }
  void BringToForeground() override { ++foregrounds; }
  void SetOpacity(int alpha) override { opacity = alpha; }
  void ApplyLayout(const MainScreenLayout& layout) override { layouts.push_back(layout.scale.dpi); }
  void Repaint(const MainScreenState&) override { ++repaints; }
  void SetSearchBoxText(std::u16string_view text) override { searchText = std::u16string(text); }
  void SetSearchBoxEnabled(bool enabled) override { searchEnabled = enabled; }
  bool SearchBoxHasFocus() override { return searchEnabled && showing; }
  void ReleaseMouseCapture() override { ++captureReleases; }
  void BeginDragMove() override { ++drags; }

  std::vector<MonitorInfo> monitors;
  ScreenPoint cursor{100, 100};
  ScreenRect bounds{};
  bool showing = false;
  int windowDpi = 0;  // the DPI of the monitor the system has the window on
  int systemPixelsPerInch = 96;
  MainScreenPresenter* presenter = nullptr;

  std::vector<ScreenRect> moves;
  std::vector<int> layouts;  // the DPI of every layout applied
  int flashes = 0;           // moves that showed content laid out for another DPI
  int repaints = 0, shows = 0, hides = 0, foregrounds = 0;
  int opacity = 0;
  std::u16string searchText;
  bool searchEnabled = false;
  int captureReleases = 0, drags = 0;
};

// A store of texts to stand in for the lists that are not built yet: its
// items live in a history store of their own.
class TextStore {
 public:
  TextStore(SimWithSettings& s, FakeHotKeys& hotKeys, RecordingClipboardWriter& writer)
      : store_(s.platform, s.settings, hotKeys, nullptr, writer) {
    store_.Init(false, u".\\x\\");
  }
  // texts[0] first.
  void Fill(const std::vector<std::u16string>& texts) {
    store_.Clear();
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) store_.Insert(0, *it);
  }
  TClipBoardHistoryService& store() { return store_; }

 private:
  TClipBoardHistoryService store_;
};

// The paste queue (shown while the run state's mode is on).
class FakeQueue : public IFifoLifoScreenList {
 public:
  FakeQueue(SimWithSettings& s, FakeHotKeys& hotKeys, RecordingClipboardWriter& writer) : texts(s, hotKeys, writer) {}
  int GetPage() override { return texts.store().GetPage(); }
  void SetPage(int page) override { texts.store().SetPage(page); }
  const ItemRefs& GetPageList() override { return texts.store().GetPageList(); }
  int GetNumberOfPages() override { return texts.store().GetNumberOfPages(); }
  int GetNumberOfItemsOnPage() override { return texts.store().GetNumberOfItemsOnPage(); }
  int GetFirstNumberOfPage(int page) override { return texts.store().GetFirstNumberOfPage(page); }
  int GetLastNumberOfPage(int page) override { return texts.store().GetLastNumberOfPage(page); }
  int GetCountOrSearchCount() override { return texts.store().Count(); }
  bool IsSearching() override { return false; }
  void ClearSearch() override {}
  bool ToClipBoard(int indexPerPage) override {
    chosen.push_back(indexPerPage);
    return true;
  }
  void SetInputDataMax(int kilobytes) override { inputDataMax = kilobytes; }

  TextStore texts;
  std::vector<int> chosen;
  int inputDataMax = 0;
};

// Snippet groups: one page per group.
class FakeSnippets : public ISnippetScreenList {
 public:
  FakeSnippets(SimWithSettings& s, FakeHotKeys& hotKeys, RecordingClipboardWriter& writer)
      : s_(s), hotKeys_(hotKeys), writer_(writer) {}
  void AddGroup(std::u16string name, const std::vector<std::u16string>& texts) {
    names.push_back(std::move(name));
    groups.push_back(std::make_unique<TextStore>(s_, hotKeys_, writer_));
    groups.back()->Fill(texts);
  }
  int GetPage() override { return page; }
  void SetPage(int p) override { page = p; }
  const ItemRefs& GetPageList() override {
    if (page < 1 || page > GroupCount()) return empty_;
    return Group().GetPageList();
  }
  int GetNumberOfPages() override { return GroupCount(); }
  int GetNumberOfItemsOnPage() override { return GetCountOrSearchCount(); }
  int GetFirstNumberOfPage(int) override { return 1; }
  int GetLastNumberOfPage(int) override { return GetCountOrSearchCount(); }
  int GetCountOrSearchCount() override { return page >= 1 && page <= GroupCount() ? Group().Count() : 0; }
  bool IsSearching() override { return searching; }
  void ClearSearch() override { searching = false; }
  bool ToClipBoard(int indexPerPage) override {
    chosen.push_back(indexPerPage);
    return !macroRows.contains(indexPerPage);
  }
  int GroupCount() override { return static_cast<int>(groups.size()); }
  std::u16string GroupName(int p) override { return names[static_cast<std::size_t>(p - 1)]; }

  int page = 1;
  bool searching = false;
  std::vector<std::u16string> names;
  std::vector<std::unique_ptr<TextStore>> groups;
  std::vector<int> chosen;
  std::set<int> macroRows;  // rows whose snippet loads the paste queue instead

 private:
  TClipBoardHistoryService& Group() { return groups[static_cast<std::size_t>(page - 1)]->store(); }
  SimWithSettings& s_;
  FakeHotKeys& hotKeys_;
  RecordingClipboardWriter& writer_;
  ItemRefs empty_;
};

// The history, the presenter over the fake view, and the settings to tune
// before Build() (the number of rows is fixed when the presenter is made).
struct ScreenFixture {
  SimWithSettings s;
  FakeHotKeys hotKeys;
  RecordingClipboardWriter writer;
  std::unique_ptr<TClipBoardHistoryService> history;
  FakeMeasurer measurer;
  FakeView view;
  RunState runState;
  MainScreenSeams seams;
  std::unique_ptr<MainScreenPresenter> screen;

  TSettingService& settings() { return s.settings; }

  void Build() {
    history = std::make_unique<TClipBoardHistoryService>(s.platform, s.settings, hotKeys, nullptr, writer);
    history->Init(false, u".\\ch\\");
    screen = std::make_unique<MainScreenPresenter>(s.platform, s.settings, *history, runState, view, measurer, seams);
    view.presenter = screen.get();
    screen->Start();
  }

  // "item 1" (the newest) to "item n".
  void AddItems(int n) {
    for (int i = n; i >= 1; --i) ASSERT_TRUE(history->Insert(0, u"item " + ToU16(i)));
  }

  std::vector<std::u16string> Captions() const {
    std::vector<std::u16string> out;
    for (const auto& row : screen->State().FLblList) {
      if (row.visible) out.push_back(row.caption);
    }
    return out;
  }
};

}  // namespace zelvar::testing
