// The main screen painted over and over, as every selection change and every
// scroll repaints it, draws what its state says and keeps no GDI object.

#include "ui/win32/main_screen_view.h"

#include <string>

#include "platform/win32_test_support.h"
#include "ui/win32/main_window.h"

namespace zelvar::ui::win32 {
namespace {

using platform::win32::WindowDc;
using platform::win32::testing::GdiObjectCount;

// The life cycle, running and doing nothing, so that the window passes its
// messages to the screen.
class RunningLifeCycle final : public IMainWindowEvents {
 public:
  bool IsRunning() const override { return true; }
  void OnClipChanged() override {}
  void OnHookKey(std::uint32_t, std::uint32_t) override {}
  bool OnCommandMessage(std::uint32_t) override { return false; }
  bool OnCopyData(std::uintptr_t, std::span<const std::uint8_t>) override { return false; }
  void OnAutoSaveTimer() override {}
  void OnCloseQuery() override {}
  void OnDestroy() override {}
  bool OnQueryEndSession() override { return true; }
  void OnEndSession(bool) override {}
};

constexpr int kRows = 6;
constexpr int kRowHeight = 20;
constexpr int kBorder = 2;
constexpr std::uint32_t kRowBack = 0x00F0E0D0;
constexpr std::uint32_t kSelectedBack = 0x00204080;
constexpr std::uint32_t kFrame = 0x00102030;

MainScreenLayout Layout() {
  MainScreenLayout layout;
  layout.windowWidth = 240;
  layout.border = kBorder;
  layout.panel = {0, 0, 236, kRows * kRowHeight + 30};
  layout.line1 = {-3, 2, 242, 1};
  layout.line2 = {-3, 4, 242, 1};
  layout.line3 = {-3, kRows * kRowHeight + 8, 242, 1};
  layout.line3Visible = true;
  layout.rowFont = {TFontValue{u"MS UI Gothic", 9, 0, 128}, 96};
  layout.searchFont = layout.rowFont;
  layout.searchBoxVisible = true;
  layout.searchBox = {2, kRows * kRowHeight + 10, 200, 18};
  for (int i = 0; i < kRows; ++i) layout.rows.push_back({0, 6 + i * kRowHeight, 236, kRowHeight});
  return layout;
}

MainScreenState State(const MainScreenLayout& layout) {
  MainScreenState state;
  state.frameColor = kFrame;
  state.colors.panel = 0x00FFFFFF;
  state.colors.lines = 0x00808080;
  state.panelHeight = layout.panel.height;
  for (int i = 0; i < kRows; ++i) {
    StaticTextLabel row;
    row.caption = u"項目 " + std::u16string(1, static_cast<char16_t>(u'1' + i)) + u" && 説明";
    row.font = layout.rowFont;
    row.noSelect = {kRowBack, 0x00000000};
    row.select = {kSelectedBack, 0x00FFFFFF};
    row.FBorderFlg = i % 2 == 0;
    row.FBorderColor = 0x000000FF;
    state.FLblList.push_back(row);
  }
  return state;
}

// The colour painted at the right end of a row, where its short caption
// never reaches, inside its frame.
COLORREF RowColour(HWND row) {
  RECT client{};
  ::GetClientRect(row, &client);
  const WindowDc dc(row);
  return ::GetPixel(dc.get(), client.right - 4, kRowHeight / 2);
}

TEST(MainScreenViewWin32, RepaintingTheScreenOverAndOverDrawsEachStateAndKeepsNoGdiObject) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  RunningLifeCycle lifeCycle;
  MainWindow window(instance, nullptr, false);
  window.Attach(lifeCycle);
  MainScreenView view(instance, window.Window(), kRows);
  window.SetScreenHandler(&view);

  const MainScreenLayout layout = Layout();
  MainScreenState state = State(layout);
  view.SetWindowBounds({100, 100, layout.windowWidth, layout.panel.height + 2 * kBorder});
  view.ApplyLayout(layout);
  view.Repaint(state);
  view.ShowWindow(false);
  ASSERT_TRUE(view.IsShowing());

  // One selection move: the screen's state changes, the view repaints, and
  // the paints run now, as they do when the message loop gets to them.
  const auto moveTo = [&](int row) {
    state.SelectRow(row);
    view.Repaint(state);
    ::RedrawWindow(window.Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  };
  std::vector<HWND> rows;
  for (int id = 0; id < kRows; ++id) rows.push_back(::GetDlgItem(window.Window(), id));
  ASSERT_NE(rows.back(), nullptr);

  // Once round for what the system keeps for the run (fonts, cached DCs).
  for (int row = 0; row < kRows; ++row) moveTo(row);
  const int before = GdiObjectCount();
  ASSERT_GE(before, 0) << "no way to count the GDI objects";

  constexpr int kMoves = 300;
  int drawnAsSelected = 0;
  for (int move = 0; move < kMoves; ++move) {
    const int selected = move % kRows;
    moveTo(selected);
    const int other = (selected + 1) % kRows;
    if (RowColour(rows[static_cast<std::size_t>(selected)]) == ToColorRef(kSelectedBack) &&
        RowColour(rows[static_cast<std::size_t>(other)]) == ToColorRef(kRowBack)) {
      ++drawnAsSelected;
    }
  }
  EXPECT_EQ(drawnAsSelected, kMoves) << "the rows were not painted as their state says";
  EXPECT_EQ(GdiObjectCount(), before) << "after " << kMoves << " repaints";

  window.SetScreenHandler(nullptr);
}

}  // namespace
}  // namespace zelvar::ui::win32
