#include "ui/main_screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/setting_table.h"
#include "ui/main_screen_test_support.h"

namespace zelvar {
namespace {

using testing::FakeMeasurer;
using testing::Show;
using testing::SimWithSettings;
using Tab = TypeMainScreenTabType;

std::u16string Replaced(std::u16string text, std::u16string_view from, std::u16string_view to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(MainScreenRowKeys, AListMayOnlyReorderTheTokens) {
  const std::u16string factory(kMainScreenShortCutKeyDefault);
  struct Case {
    const char* name;
    std::u16string list;
    bool valid;
  };
  const Case cases[] = {
      {"factory", factory, true},
      {"reordered", Replaced(factory, u"1,2,", u"2,1,"), true},
      {"upper-case letter", Replaced(factory, u",a,", u",A,"), true},
      {"107 entries", factory.substr(0, factory.rfind(u',')), false},
      {"109 entries", factory + u",1", false},
      {"one doubled, one missing", Replaced(factory, u",b,", u",a,"), false},
      {"space kept in an entry", Replaced(factory, u",a,", u", a,"), false},
      {"empty", u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidShortCutKeyList(c.list), c.valid);
    const std::vector<std::u16string> keys = ShortCutKeysInForce(c.list);
    ASSERT_EQ(keys.size(), 108u);
    // An invalid list falls back to the factory order silently.
    const std::vector<std::u16string> expected =
        c.valid ? ShortCutKeysInForce(c.list)
                : std::vector<std::u16string>(ShortCutKeyTokens().begin(), ShortCutKeyTokens().end());
    EXPECT_EQ(keys, expected);
  }
  EXPECT_EQ(ShortCutKeysInForce(Replaced(factory, u",a,", u",A,"))[10], u"A");
  EXPECT_EQ(ShortCutKeysInForce(Replaced(factory, u"1,2,", u"2,1,"))[0], u"2");
  EXPECT_EQ(ShortCutKeyTokens()[36], u"C1");
  EXPECT_EQ(ShortCutKeyTokens()[107], u"Sz");
}

TEST(MainScreenRowKeys, KeysMapToRowsOfTheListInForce) {
  const std::vector<std::u16string> factory(ShortCutKeyTokens().begin(), ShortCutKeyTokens().end());
  std::vector<std::u16string> custom = ShortCutKeysInForce(
      Replaced(Replaced(std::u16string(kMainScreenShortCutKeyDefault), u"1,2,", u"S1,2,"), u"S1,S2", u"1,S2"));
  ASSERT_EQ(custom[0], u"S1");  // a valid reordering: "1" and "S1" exchanged
  custom[10] = u"A";            // and a token written in upper case
  struct Case {
    const char* name;
    const std::vector<std::u16string>* keys;
    int key;
    ShiftState shift;
    int row;
  };
  const Case cases[] = {
      {"digit", &factory, vk::k0 + 1, 0, 1},
      {"keypad digit", &factory, vk::kNumpad0 + 1, 0, 1},
      {"zero is the tenth", &factory, vk::k0, 0, 10},
      {"letter", &factory, vk::kA, 0, 11},
      {"Ctrl", &factory, vk::k0 + 1, kCtrlKey, 37},
      {"Shift", &factory, vk::kA + 25, kShiftKey, 108},
      {"Ctrl and Shift choose nothing", &factory, vk::k0 + 1, kCtrlKey | kShiftKey, 0},
      {"Alt is ignored", &factory, vk::k0 + 1, kAltKey, 1},
      {"Ctrl with Alt", &factory, vk::kA, kCtrlKey | kAltKey, 47},
      {"not a row key", &factory, vk::kF1, 0, 0},
      {"reordered list", &custom, vk::k0 + 1, kShiftKey, 1},
      {"reordered list, plain", &custom, vk::k0 + 1, 0, 73},
      {"case-insensitive", &custom, vk::kA, 0, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetShortCutRowNumber(*c.keys, c.key, c.shift), c.row);
  }
}

TEST(MainScreenPageKeys, RepeatAfterThirtySixPages) {
  EXPECT_EQ(PageKeyToken(1), u"1");
  EXPECT_EQ(PageKeyToken(10), u"0");
  EXPECT_EQ(PageKeyToken(11), u"a");
  EXPECT_EQ(PageKeyToken(36), u"z");
  EXPECT_EQ(PageKeyToken(37), u"1");
  EXPECT_EQ(PageKeyToken(72), u"z");
}

TEST(MainScreenPageCaption, EveryCaseInBothForms) {
  struct Case {
    const char* name;
    PageCaptionFacts facts;
    const char16_t* menu;
    const char16_t* label;
  };
  const auto clip = [](FifoLifoMode mode, bool searching, int page, int first, int last, int count) {
    PageCaptionFacts f;
    f.tab = Tab::ClipBoardTab;
    f.mode = mode;
    f.searching = searching;
    f.page = page;
    f.first = first;
    f.last = last;
    f.count = count;
    return f;
  };
  const auto snip = [](bool searching, int page, int first, int last, int count, int groups, std::u16string name) {
    PageCaptionFacts f;
    f.tab = Tab::SnippetTab;
    f.searching = searching;
    f.page = page;
    f.first = first;
    f.last = last;
    f.count = count;
    f.groupCount = groups;
    f.groupName = std::move(name);
    return f;
  };
  using M = FifoLifoMode;
  const Case cases[] = {
      {"history", clip(M::Off, false, 2, 26, 50, 120), u"&2: 履歴2(26～50件)", u"履歴2(26～50件/120件中)"},
      {"history searched", clip(M::Off, true, 1, 1, 3, 3), u"&1: 検索1(1～3件)", u"検索1(1～3件/3件中)"},
      {"FIFO", clip(M::Fifo, false, 1, 1, 4, 4), u"&1: FIFO1(1～4件)", u"FIFO1(1～4件/4件中)"},
      {"FIFO while the history is searched", clip(M::Fifo, true, 1, 1, 4, 4), u"&1: FIFO1(1～4件)",
       u"FIFO1(1～4件/4件中)"},
      {"LIFO", clip(M::Lifo, false, 3, 51, 60, 60), u"&3: LIFO3(51～60件)", u"LIFO3(51～60件/60件中)"},
      {"page 37 uses the key 1", clip(M::Off, false, 37, 901, 925, 1000), u"&1: 履歴37(901～925件)",
       u"履歴37(901～925件/1000件中)"},
      {"empty history", clip(M::Off, false, 1, 1, 0, 0), u"", u""},
      {"history search finding nothing", clip(M::Off, true, 1, 1, 0, 0), u"", u"検索1(0～0件/0件中)"},
      {"empty queue", clip(M::Fifo, false, 1, 1, 0, 0), u"", u""},
      {"snippet group", snip(false, 3, 1, 5, 5, 4, u"定型&文\r\n二行"), u"&3: 定型&&文\\n二行  ", u"定型&&文\\n二行"},
      {"snippet search", snip(true, 2, 37, 40, 40, 4, u""), u"&2: 検索2(37～40件)", u"検索2(37～40件/40件中)"},
      {"snippet search finding nothing", snip(true, 1, 1, 0, 0, 4, u""), u"&1: 検索1(1～0件)", u"検索1(1～0件/0件中)"},
      {"no snippet groups", snip(false, 1, 1, 0, 0, 0, u"x"), u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Show(PageCaption(c.facts, true)), Show(c.menu));
    EXPECT_EQ(Show(PageCaption(c.facts, false)), Show(c.label));
  }
}

// The fitting as stated: drop the last character while too wide.
std::u16string FitOneByOne(ITextMeasurer& m, const ScreenFont& font, std::u16string caption, int rowWidth,
                           std::u16string_view end) {
  const int room = rowWidth - MeasureTextWidth(m, font, end);
  bool cut = false;
  while (MeasureTextWidth(m, font, caption) > room && !caption.empty()) {
    const bool pair =
        caption.size() >= 2 && IsLowSurrogate(caption.back()) && IsHighSurrogate(caption[caption.size() - 2]);
    caption.resize(caption.size() - (pair ? 2 : 1));
    cut = true;
  }
  return cut ? caption + std::u16string(end) : caption;
}

TEST(MainScreenRowFitting, CutsAgainstTheEndMarkerWithoutSplittingAPair) {
  FakeMeasurer m;
  const ScreenFont font{{u"Yu Gothic UI", 15, 0, 128}, 96};  // 20 px high: ASCII 10 px, others 20 px
  const std::u16string end = u"...";                         // 30 + 4 px
  // Row 100 px: 66 px of room, so at most 6 ASCII characters (60 + 4) stay whole.
  EXPECT_EQ(FitRowCaption(m, font, u"abcdef", 100, end), u"abcdef");
  // 8 characters fit the full row (84 px) but not the room left beside the marker.
  EXPECT_EQ(FitRowCaption(m, font, u"abcdefgh", 100, end), u"abcdef...");
  // A lone half of a pair measures narrow, so only the rule keeps the pair whole.
  EXPECT_EQ(FitRowCaption(m, font, u"abcde\U0001F600xyz", 100, end), u"abcde...");
  EXPECT_EQ(FitRowCaption(m, font, u"ab\U0001F600xyz", 100, end), u"ab\U0001F600xy...");
  // Not even the empty caption fits beside the marker: the marker alone.
  EXPECT_EQ(FitRowCaption(m, font, u"abc", 30, end), u"...");

  const std::u16string captions[] = {
      u"  1:   履歴の項目 with ASCII",
      u"\U0001F600\U0001F601\U0001F602\U0001F603 emoji",
      u"a\U0001F600b\U0001F600c\U0001F600d\U0001F600e\U0001F600",
      u"",
  };
  for (const auto& caption : captions) {
    for (int width = 0; width <= 400; width += 7) {
      SCOPED_TRACE(Show(caption) + " at " + std::to_string(width));
      EXPECT_EQ(Show(FitRowCaption(m, font, caption, width, end)), Show(FitOneByOne(m, font, caption, width, end)));
    }
  }
}

TEST(MainScreenColors, RowsByParityTabsAndFrameFromTheSettings) {
  SimWithSettings s;
  s.settings.MainScreenBackColor->ColorValue = 0x000001;
  s.settings.MainScreenFontColor->ColorValue = 0x000002;
  s.settings.MainScreenEvenNumRowColor->ColorValue = 0x000003;
  s.settings.MainScreenEvenNumRowFontColor->ColorValue = 0x000004;
  s.settings.MainScreenSelectedBackColor->ColorValue = 0x000005;
  s.settings.MainScreenSelectedFontColor->ColorValue = 0x000006;
  s.settings.MainScreenLineColor->ColorValue = 0x000007;
  s.settings.MainScreenAlwaysDispLineColor->ColorValue = 0x000008;

  const ScreenColors c = ScreenColors::FromSettings(s.settings);
  EXPECT_EQ(c.RowNotSelected(0), (LabelColors{1, 2}));  // the 1st row is odd
  EXPECT_EQ(c.RowNotSelected(1), (LabelColors{3, 4}));
  EXPECT_EQ(c.RowNotSelected(4), (LabelColors{1, 2}));
  EXPECT_EQ(c.selectedRow, (LabelColors{5, 6}));
  EXPECT_EQ(c.tab, (LabelColors{1, 2}));
  EXPECT_EQ(c.selectedTab, (LabelColors{5, 6}));
  EXPECT_EQ(c.info, (LabelColors{1, 2}));
  EXPECT_EQ(c.panel, 1u);
  EXPECT_EQ(c.frame, 7u);
  EXPECT_EQ(c.alwaysDisplayFrame, 8u);
  EXPECT_EQ(c.lines, 2u);

  s.settings.BackgroundColorNotFilled->BooleanValue = true;
  EXPECT_EQ(ScreenColors::FromSettings(s.settings).selectedTab, (LabelColors{1, 2}));
}

TEST(MainScreenSelection, AtMostOneRowAndTheFirstCounts) {
  MainScreenState state;
  state.FLblList.resize(4);
  EXPECT_EQ(state.GetSelectedRowIndex(), -1);
  state.SelectRow(2);
  EXPECT_EQ(state.GetSelectedRowIndex(), 2);
  state.FLblList[3].FOnFocus = true;  // a label that selected itself
  EXPECT_EQ(state.GetSelectedRowIndex(), 2);
  state.SelectRow(3);
  EXPECT_FALSE(state.FLblList[2].FOnFocus);
  EXPECT_EQ(state.GetSelectedRowIndex(), 3);
  state.SelectRow(-1);
  EXPECT_EQ(state.GetSelectedRowIndex(), -1);
  state.SelectRow(4);  // not a row: nothing selected
  EXPECT_EQ(state.GetSelectedRowIndex(), -1);
}

}  // namespace
}  // namespace zelvar
