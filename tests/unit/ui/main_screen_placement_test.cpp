#include "ui/main_screen_placement.h"

#include <gtest/gtest.h>

#include "ui/main_screen_test_support.h"

namespace zelvar {
namespace {

using testing::ScreenFixture;
using Tab = TypeMainScreenTabType;

TEST(MainScreenPlacementArithmetic, BesideThePointNearEachEdge) {
  const ScreenRect primary{0, 0, 1920, 1080};
  const ScreenRect right{1920, 0, 2560, 1440};
  const ScreenRect left{-1280, 0, 1280, 1024};
  struct HCase {
    const char* name;
    ScreenRect monitor;
    int x, width, expected;
  };
  const HCase horizontal[] = {
      {"room on the right", primary, 100, 300, 100},
      {"ends one pixel before the edge", primary, 1619, 300, 1619},
      {"would touch the edge", primary, 1620, 300, 1320},
      {"near the right edge", primary, 1900, 300, 1600},
      {"second monitor", right, 2000, 450, 2000},
      {"second monitor's right edge", right, 4400, 450, 3950},
      {"monitor left of the primary", left, -1200, 300, -1200},
      {"its right edge", left, -200, 300, -500},
      {"size 0 stays at the point", primary, 1919, 0, 1919},
  };
  for (const HCase& c : horizontal) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LeftBesidePoint({c.x, 500}, c.monitor, c.width), c.expected);
  }

  struct VCase {
    const char* name;
    int y, pointTop, heightNow, height, expected;
  };
  const VCase vertical[] = {
      {"room below", 100, 0, 1080, 400, 100},
      {"ends one pixel before the bottom", 679, 0, 1080, 400, 679},
      {"near the bottom: above the point", 680, 0, 1080, 400, 280},
      {"fits neither below nor above: the monitor's top", 300, 0, 1080, 1000, 0},
      {"exactly as tall as the room above", 400, 0, 1080, 800, 0},
      {"monitor below another", 250, 200, 800, 100, 250},
      {"monitor below another, near its bottom", 950, 200, 800, 100, 850},
      {"the window's new monitor is taller", 900, 0, 1440, 400, 900},
  };
  for (const VCase& c : vertical) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TopBesidePoint({500, c.y}, c.pointTop, c.heightNow, c.height), c.expected);
  }
}

TEST(MainScreenPlacementArithmetic, ClampIntoTheMonitor) {
  const ScreenRect m{1920, 100, 1600, 900};  // right 3520, bottom 1000
  struct Case {
    const char* name;
    ScreenRect window, clamped, keptAbove;
  };
  const Case cases[] = {
      {"inside", {2000, 200, 300, 400}, {2000, 200, 300, 400}, {2000, 200, 300, 400}},
      {"below", {2000, 800, 300, 400}, {2000, 600, 300, 400}, {2000, 600, 300, 400}},
      {"above", {2000, 50, 300, 400}, {2000, 100, 300, 400}, {2000, 50, 300, 400}},
      {"right", {3400, 200, 300, 400}, {3220, 200, 300, 400}, {3400, 200, 300, 400}},
      {"left", {1800, 200, 300, 400}, {1920, 200, 300, 400}, {1800, 200, 300, 400}},
      {"taller than the monitor: the top wins", {2000, 300, 300, 1000}, {2000, 100, 300, 1000}, {2000, 0, 300, 1000}},
      {"wider than the monitor: the left wins", {2000, 200, 2000, 400}, {1920, 200, 2000, 400}, {2000, 200, 2000, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClampIntoMonitor(c.window, m), c.clamped);
    EXPECT_EQ(KeepAboveMonitorBottom(c.window, m), c.keptAbove);
  }
}

// The caret of the target window, as the paste will find it.
class CaretAt : public IMainScreenPaste {
 public:
  void AutoPasteOnChoose(ShiftState shift) override { pastes.push_back(shift); }
  void RestoreForegroundWindow() override { ++restores; }
  std::optional<ScreenPoint> CaretPoint() override { return caret; }
  std::optional<ScreenPoint> caret;
  std::vector<ShiftState> pastes;
  int restores = 0;
};

struct PlacementTest : ::testing::Test {
  ScreenFixture f;
  // 3 items at 96 DPI: rows from 67, 25 high; the panel ends at 142, the window is 300 x 148.
  void Build3() {
    f.Build();
    f.AddItems(3);
  }
  ScreenRect OpenAt(ScreenPoint cursor) {
    f.view.cursor = cursor;
    f.screen->ShowMainScreen(Tab::ClipBoardTab, false);
    return f.view.bounds;
  }
};

TEST_F(PlacementTest, OpensBesideThePointerAndTurnsAtTheEdges) {
  Build3();
  struct Case {
    const char* name;
    ScreenPoint cursor;
    ScreenRect expected;
  };
  const Case cases[] = {
      {"room everywhere", {100, 100}, {100, 100, 300, 148}},
      {"right edge", {1800, 100}, {1500, 100, 300, 148}},
      {"bottom edge", {100, 1000}, {100, 852, 300, 148}},
      {"bottom right corner", {1919, 1079}, {1619, 931, 300, 148}},
      {"top left corner", {0, 0}, {0, 0, 300, 148}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OpenAt(c.cursor), c.expected);
    EXPECT_TRUE(f.view.showing);
  }

  // A full page does not fit above a point in the upper half: the monitor's top.
  f.AddItems(30);
  EXPECT_EQ(OpenAt({100, 500}), (ScreenRect{100, 0, 300, 67 + 25 * 25 + 6}));

  // A fixed point wins over the pointer.
  f.settings().MainScreenFixedPos->BooleanValue = true;
  f.settings().MainScreenFixedPosX->IntValue = 40;
  f.settings().MainScreenFixedPosY->IntValue = 30;
  EXPECT_EQ(OpenAt({1800, 900}).left, 40);
  EXPECT_EQ(f.view.bounds.top, 30);
}

TEST_F(PlacementTest, AtTheCaretTheWindowIsPulledIntoTheMonitor) {
  CaretAt paste;
  f.seams.paste = &paste;
  Build3();
  f.settings().MainScreenCaretPos->BooleanValue = true;
  paste.caret = ScreenPoint{2000, 500};  // beyond the monitor's right edge
  EXPECT_EQ(OpenAt({100, 100}), (ScreenRect{1620, 500, 300, 148}));

  paste.caret.reset();  // no caret: the pointer, still clamped
  EXPECT_EQ(OpenAt({-50, 100}), (ScreenRect{0, 100, 300, 148}));

  f.settings().MainScreenCaretPos->BooleanValue = false;  // the pointer is not clamped
  EXPECT_EQ(OpenAt({2000, 500}), (ScreenRect{1700, 500, 300, 148}));
}

TEST_F(PlacementTest, ATallerPageMovesTheWindowUpOnlyWhenAsked) {
  f.settings().ClipBoardListDispCount->IntValue = 5;
  f.settings().KeepLastTabPage->BooleanValue = true;
  f.Build();
  f.AddItems(6);  // page 1: 5 rows (window 198 high), page 2: 1 row (98)
  f.history->SetPage(2);
  EXPECT_EQ(OpenAt({100, 1000}), (ScreenRect{100, 902, 300, 98}));
  f.screen->PrevPage();
  EXPECT_EQ(f.view.bounds, (ScreenRect{100, 882, 300, 198}));  // its bottom back on the monitor

  f.settings().MainScreenHiddenRedisplay->BooleanValue = false;
  f.history->SetPage(2);
  EXPECT_EQ(OpenAt({100, 1000}), (ScreenRect{100, 902, 300, 98}));
  f.screen->PrevPage();
  EXPECT_EQ(f.view.bounds, (ScreenRect{100, 902, 300, 198}));  // left hanging over the edge
}

// Two monitors: the primary at 96 DPI and one on its right at 144 DPI.
struct TwoMonitors : PlacementTest {
  TwoMonitors() { f.view.monitors.push_back({{1920, 0, 2560, 1440}, 144, 144}); }
};

TEST_F(TwoMonitors, OpeningOnTheOtherMonitorLaysOutOnceForItsDpi) {
  Build3();
  ASSERT_EQ(f.view.layouts, std::vector<int>{96});
  const int shows = f.view.shows;

  // Near the right edge of the second monitor. At 144 DPI the window is 450
  // wide; the rows start at 105 and are 38 high, so it is 105 + 3 * 38 + 2 * 5 high.
  EXPECT_EQ(OpenAt({4300, 100}), (ScreenRect{3850, 100, 450, 229}));
  EXPECT_EQ(f.view.layouts, (std::vector<int>{96, 144}));
  EXPECT_EQ(f.screen->State().FNewDpi, 144);
  EXPECT_EQ(f.screen->State().FNewPixelsPerInch, 144);
  EXPECT_EQ(f.screen->Layout().rowFont.font.size, 15);
  EXPECT_FALSE(f.screen->State().FNeedDpiUpdateWindow);
  // The nested render showed it; the outer render did not show it again.
  EXPECT_EQ(f.view.shows, shows + 1);
  EXPECT_TRUE(f.view.showing);

  // Back to the primary monitor, near its bottom.
  EXPECT_EQ(OpenAt({100, 1000}), (ScreenRect{100, 852, 300, 148}));
  EXPECT_EQ(f.view.layouts, (std::vector<int>{96, 144, 96}));
}

TEST_F(TwoMonitors, AShownScreenTravelsAtSizeZero) {
  Build3();
  OpenAt({100, 100});
  ASSERT_TRUE(f.view.showing);
  f.view.moves.clear();
  OpenAt({2000, 1400});  // near the bottom of the second monitor
  EXPECT_EQ(f.view.flashes, 0);
  EXPECT_EQ(f.view.bounds, (ScreenRect{2000, 1400 - 229, 450, 229}));
  // The first move onto the other monitor carried no content.
  for (const ScreenRect& r : f.view.moves) {
    if (r.left >= 1920) {
      EXPECT_EQ(r.width, 0);
      EXPECT_EQ(r.height, 0);
      break;
    }
  }
  EXPECT_EQ(f.view.layouts, (std::vector<int>{96, 144}));

  // Opening again on the same monitor needs no new layout and no trip at size 0.
  f.view.moves.clear();
  OpenAt({2100, 200});
  EXPECT_EQ(f.view.layouts, (std::vector<int>{96, 144}));
  for (const ScreenRect& r : f.view.moves) EXPECT_GT(r.width, 0);
}

TEST_F(PlacementTest, ADpiChangeReRendersOnlyAShownScreen) {
  Build3();
  const int shows = f.view.shows;
  // The user sets the monitor to 120 DPI while the screen is hidden.
  f.view.monitors[0].dpi = f.view.monitors[0].pixelsPerInch = f.view.windowDpi = 120;
  f.screen->OnDpiChanged(120, {0, 0, 375, 100});
  EXPECT_EQ(f.view.layouts, (std::vector<int>{96, 120}));
  EXPECT_EQ(f.view.shows, shows);  // laid out, not shown
  EXPECT_FALSE(f.view.showing);

  EXPECT_EQ(OpenAt({100, 100}), (ScreenRect{100, 100, 375, 83 + 3 * 32 + 2 * 4}));
  EXPECT_EQ(f.view.layouts, (std::vector<int>{96, 120}));

  // And back to 96 while it is shown: laid out and rendered again at once.
  f.view.monitors[0].dpi = f.view.monitors[0].pixelsPerInch = f.view.windowDpi = 96;
  f.screen->OnDpiChanged(96, f.view.bounds);
  EXPECT_EQ(f.view.layouts, (std::vector<int>{96, 120, 96}));
  EXPECT_EQ(f.view.bounds, (ScreenRect{100, 100, 300, 148}));
  EXPECT_EQ(f.view.shows, shows + 2);
}

}  // namespace
}  // namespace zelvar
