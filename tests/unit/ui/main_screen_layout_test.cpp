#include "ui/main_screen_layout.h"

#include <gtest/gtest.h>

#include <functional>

#include "ui/main_screen_test_support.h"

namespace zelvar {
namespace {

using testing::FakeMeasurer;
using testing::SimWithSettings;

MainScreenLayout LayoutAt(const TSettingService& settings, int dpi, int rows = 3, bool searchBox = true) {
  FakeMeasurer measurer;
  MainScreenLayoutInput input;
  input.scale = {dpi, dpi, 96};
  input.rowCount = rows;
  input.searchBoxShown = searchBox;
  return ComputeMainScreenLayout(settings, input, measurer);
}

TEST(MainScreenScaling, SizesAndFontSizesRoundToTheNearestAndLineHeightsTruncate) {
  const DpiScale at120{120, 120, 96};
  EXPECT_EQ(at120.Size(2), 3);           // 2.5 rounds up
  EXPECT_EQ(at120.Size(3), 4);           // 3.75
  EXPECT_EQ(at120.Size(1), 1);           // 1.25
  EXPECT_EQ(at120.FontSize(9), 11);      // 11.25
  EXPECT_EQ(MulDivRound(-5, 3, 2), -8);  // halves away from zero on both sides
  EXPECT_EQ(MulDivRound(7, 1, 0), 0);
  // Fonts scale by the monitor's pixels per inch against the system's, not by the DPI.
  EXPECT_EQ((DpiScale{144, 120, 96}.FontSize(10)), 13);
  EXPECT_EQ((DpiScale{144, 144, 120}.FontSize(10)), 12);

  // 11 pt at 96 pixels per inch: em 14.67 truncates to 14, half the size 5.
  const ScreenFont eleven{{u"Yu Gothic UI", 11, 0, 128}, 96};
  EXPECT_EQ(GetLineHeight(eleven, 0), 19);
  EXPECT_EQ(GetLineHeight(eleven, 7), 26);
  EXPECT_EQ(eleven.PixelHeight(), 15);  // the font itself is created with the rounded height
}

// The default settings at the four common DPIs, every part of the arithmetic.
TEST(MainScreenLayoutTest, DefaultSettingsAtEachDpi) {
  SimWithSettings s;
  struct Expected {
    int dpi;
    int width, border, panelWidth;
    PartRect mainTab, subTab;
    int line1Top, line1Height;
    PartRect appDisp, info;
    PartRect searchBox;
    int line3Top, line2Top, rowTop, rowHeight;
    int rowFontSize, pageFontSize, tabNoFontSize;
  };
  const Expected table[] = {
      {96,
       300,
       3,
       294,
       {1, 1, 146, 22},
       {147, 1, 146, 22},
       24,
       2,
       {3, 27, 94, 17},
       {3, 27, 288, 17},
       {0, 46, 294, 20},
       45,
       66,
       67,
       25,
       10,
       9,
       9},
      {120,
       375,
       4,
       367,
       {1, 1, 182, 28},
       {183, 1, 183, 28},
       30,
       3,
       {4, 34, 109, 20},
       {4, 34, 359, 20},
       {0, 56, 367, 26},
       55,
       82,
       83,
       32,
       13,
       11,
       11},
      {144,
       450,
       5,
       440,
       {2, 2, 218, 33},
       {220, 2, 218, 33},
       37,
       3,
       {5, 42, 139, 27},
       {5, 42, 431, 27},
       {0, 73, 440, 30},
       71,
       103,
       105,
       38,
       15,
       14,
       14},
      {192,
       600,
       6,
       588,
       {2, 2, 292, 44},
       {294, 2, 292, 44},
       48,
       4,
       {6, 54, 184, 35},
       {6, 54, 576, 35},
       {0, 93, 588, 40},
       91,
       133,
       135,
       50,
       20,
       18,
       18},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.dpi);
    const MainScreenLayout l = LayoutAt(s.settings, e.dpi);
    EXPECT_EQ(l.windowWidth, e.width);
    EXPECT_EQ(l.border, e.border);
    EXPECT_EQ(l.panel, (PartRect{e.border, e.border, e.panelWidth, 0}));
    EXPECT_EQ(l.clipboardTab, e.mainTab);
    EXPECT_EQ(l.snippetTab, e.subTab);
    EXPECT_EQ(l.line1.top, e.line1Top);
    EXPECT_EQ(l.line1.height, e.line1Height);
    EXPECT_EQ(l.line1.left, -3);
    EXPECT_EQ(l.line1.width, e.panelWidth + 6);
    EXPECT_EQ(l.appDisp, e.appDisp);
    EXPECT_EQ(l.info, e.info);
    EXPECT_TRUE(l.searchBoxVisible);
    EXPECT_EQ(l.searchBox, e.searchBox);
    EXPECT_TRUE(l.line3Visible);
    EXPECT_EQ(l.line3.top, e.line3Top);
    EXPECT_EQ(l.line2.top, e.line2Top);
    ASSERT_EQ(l.rows.size(), 3u);
    EXPECT_EQ(l.rows[0], (PartRect{0, e.rowTop, e.panelWidth, e.rowHeight}));
    EXPECT_EQ(l.rows[2].top, e.rowTop + 2 * e.rowHeight);
    EXPECT_EQ(l.rowFont.font.size, e.rowFontSize);
    EXPECT_EQ(l.rowFont.pixelsPerInch, 96);
    EXPECT_EQ(l.pageFont.font.size, e.pageFontSize);
    EXPECT_EQ(l.tabNoFont.font.size, e.tabNoFontSize);
  }
}

// Each option that feeds the arithmetic, changed alone at 144 DPI.
TEST(MainScreenLayoutTest, EachSettingShowsInTheArithmetic) {
  struct Case {
    const char* name;
    std::function<void(TSettingService&)> change;
    std::function<void(const MainScreenLayout&)> check;
  };
  const Case cases[] = {
      {"row margin", [](TSettingService& s) { s.MainScreenRowMargin->IntValue = 30; },
       [](const MainScreenLayout& l) { EXPECT_EQ(l.rows[0].height, 20 + 7 + 45); }},
      {"row font", [](TSettingService& s) { s.MainFont->FontValue.size = 12; },
       [](const MainScreenLayout& l) {
         EXPECT_EQ(l.rowFont.font.size, 18);
         EXPECT_EQ(l.rows[0].height, 24 + 9 + 11);
         EXPECT_EQ(l.rows[1].top, 105 + 44);
       }},
      {"border", [](TSettingService& s) { s.MainScreenBorderWidth->IntValue = 1; },
       [](const MainScreenLayout& l) {
         EXPECT_EQ(l.border, 2);
         EXPECT_EQ(l.panel.width, 446);
         EXPECT_EQ(l.rows[0].width, 446);
       }},
      {"width", [](TSettingService& s) { s.MainScreenWidth->IntValue = 999; },
       [](const MainScreenLayout& l) {
         EXPECT_EQ(l.windowWidth, 1499);
         EXPECT_EQ(l.snippetTab, (PartRect{744, 2, 743, 33}));
       }},
      {"larger unselected-tab font decides the tab height",
       [](TSettingService& s) { s.MainTabNoFont->FontValue.size = 20; },
       [](const MainScreenLayout& l) {
         EXPECT_EQ(l.clipboardTab.height, 40 + 15 + 6);
         EXPECT_EQ(l.line1.top, 2 + 61 + 2);
       }},
      {"page font", [](TSettingService& s) { s.MainScreenPgFont->FontValue.size = 12; },
       [](const MainScreenLayout& l) {
         EXPECT_EQ(l.info.height, 24 + 9 + 2);
         EXPECT_EQ(l.appDisp.width, 15 * 12 + 4);  // measured in the larger font
       }},
      {"search font", [](TSettingService& s) { s.MainSearchFont->FontValue.size = 14; },
       [](const MainScreenLayout& l) { EXPECT_EQ(l.searchBox.height, 28 + 10 + 0 + 3); }},
      {"snippet tab as the main tab", [](TSettingService& s) { s.MainTabToSnippet->BooleanValue = true; },
       [](const MainScreenLayout& l) {
         EXPECT_EQ(l.snippetTab, (PartRect{2, 2, 218, 33}));
         EXPECT_EQ(l.clipboardTab, (PartRect{220, 2, 218, 33}));
       }},
      {"tabs hidden", [](TSettingService& s) { s.MainScreenTabHide->BooleanValue = true; },
       [](const MainScreenLayout& l) {
         EXPECT_EQ(l.clipboardTab.height, 0);
         EXPECT_EQ(l.snippetTab.height, 0);
         EXPECT_EQ(l.line1.top, 0);
         EXPECT_EQ(l.line1.height, 0);
         EXPECT_EQ(l.info.top, 2);
         EXPECT_EQ(l.rows[0].top, 2 + 27 + 2 + 2 + 30 + 2);
       }},
      {"page line hidden", [](TSettingService& s) { s.MainScreenPgHide->BooleanValue = true; },
       [](const MainScreenLayout& l) {
         EXPECT_EQ(l.info.height, 0);
         EXPECT_EQ(l.appDisp.height, 0);
         EXPECT_EQ(l.searchBox.top, 40);  // right under the tabs' rule
         EXPECT_FALSE(l.line3Visible);
         EXPECT_EQ(l.line2, (PartRect{-3, 70, 446, 2}));
         EXPECT_EQ(l.rows[0].top, 72);
       }},
      {"tabs and page line hidden",
       [](TSettingService& s) {
         s.MainScreenTabHide->BooleanValue = true;
         s.MainScreenPgHide->BooleanValue = true;
       },
       [](const MainScreenLayout& l) {
         EXPECT_EQ(l.searchBox.top, 0);
         EXPECT_EQ(l.rows[0].top, 30 + 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimWithSettings s;
    c.change(s.settings);
    c.check(LayoutAt(s.settings, 144));
  }
}

TEST(MainScreenLayoutTest, WithoutTheSearchBoxTheRowsFollowTheInfoLine) {
  SimWithSettings s;
  const MainScreenLayout l = LayoutAt(s.settings, 144, 2, false);
  EXPECT_FALSE(l.searchBoxVisible);
  EXPECT_FALSE(l.line3Visible);
  EXPECT_EQ(l.line2.top, 71);
  EXPECT_EQ(l.rows[0].top, 73);

  s.settings.MainScreenPgHide->BooleanValue = true;
  s.settings.MainScreenTabHide->BooleanValue = true;
  const MainScreenLayout bare = LayoutAt(s.settings, 144, 2, false);
  EXPECT_EQ(bare.line2.height, 0);
  EXPECT_EQ(bare.rows[0].top, 0);
}

}  // namespace
}  // namespace zelvar
