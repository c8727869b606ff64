#include "ui/main_screen_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui/main_screen_test_support.h"

namespace zelvar {
namespace {

using testing::ScreenFixture;
using testing::Show;
using testing::SimWithSettings;
using Kind = ScreenAction::Kind;
using Tab = TypeMainScreenTabType;
using St = MainScreenInputState;

std::string TabName(Tab tab) { return tab == Tab::SnippetTab ? "snip" : tab == Tab::ClipBoardTab ? "clip" : "none"; }

std::string ShiftName(ShiftState shift) {
  std::string out;
  if ((shift & kCtrlKey) != 0) out += "+ctrl";
  if ((shift & kShiftKey) != 0) out += "+shift";
  if ((shift & kAltKey) != 0) out += "+alt";
  return out;
}

std::string Describe(const ScreenAction& a) {
  const std::string row = std::to_string(a.row);
  switch (a.kind) {
    case Kind::HideTooltip:
      return "hide-tip";
    case Kind::SetTooltipEnabled:
      return a.value != 0 ? "tips-on" : "tips-off";
    case Kind::ShowRowTooltip:
      return (a.value != 0 ? "tip-mouse:" : "tip-key:") + row;
    case Kind::SelectRow:
      return a.row < 0 ? "select:none" : "select:" + row;
    case Kind::NextPage:
      return "next";
    case Kind::PrevPage:
      return "prev";
    case Kind::SelectFirstRowIfNone:
      return "first-if-none";
    case Kind::SelectLastRowIfNone:
      return "last-if-none";
    case Kind::ChooseRow:
      return "choose:" + row + ShiftName(a.shift);
    case Kind::ChooseRowByMouse:
      return "click-choose:" + row + ShiftName(a.shift);
    case Kind::Hide:
      return "hide";
    case Kind::Refresh:
      return "refresh";
    case Kind::SwitchTab:
      return "tab:" + TabName(a.tab);
    case Kind::OpenPageMenu:
      return "page-menu:" + TabName(a.tab) + (a.value != 0 ? "@pointer" : "@tab");
    case Kind::OpenItemMenu:
      return "item-menu:" + TabName(a.tab) + ":" + row + (a.value != 0 ? "@pointer" : "@row");
    case Kind::OpenSnippetGroupMenu:
      return "group-menu";
    case Kind::OpenClipBoardHistoryMenu:
      return "history-menu";
    case Kind::DeleteSelectedItem:
      return "delete";
    case Kind::OpenSearchDialog:
      return "search-dialog:" + TabName(a.tab);
    case Kind::NewSnippet:
      return "new-snippet";
    case Kind::UndoFifoPaste:
      return "undo-paste";
    case Kind::SetKeyNoBeep:
      return "no-beep";
    case Kind::ToggleSearchBox:
      return "toggle-box";
    case Kind::EnableSearchBox:
      return "enable-box";
    case Kind::SetOpacity:
      return "opacity:" + std::to_string(a.value);
    case Kind::ReleaseCapture:
      return "release";
    case Kind::DragWindow:
      return "drag";
    case Kind::BringToForeground:
      return "foreground";
    case Kind::ProcessMessages:
      return "pump";
    case Kind::ToggleAlwaysDisplay:
      return "toggle-always";
  }
  return "?";
}

std::string Describe(const ScreenActions& actions) {
  std::string out;
  for (const auto& a : actions) out += (out.empty() ? "" : " ") + Describe(a);
  return out.empty() ? "-" : out;
}

using Event = std::function<std::string(const MainScreenInput&, const St&)>;

Event Key(int key, ShiftState shift = 0) {
  return [=](const MainScreenInput& in, const St& st) {
    const KeyDecision d = in.KeyDown(key, shift, st);
    return Describe(d.actions) + (d.handled ? "" : " (unhandled)");
  };
}
Event DialogKey(int key) {
  return [=](const MainScreenInput& in, const St& st) {
    const KeyDecision d = in.DialogKey(key, st);
    return Describe(d.actions) + (d.handled ? "" : " (unhandled)");
  };
}
Event Wheel(ShiftState shift, int delta) {
  return [=](const MainScreenInput& in, const St& st) { return Describe(in.MouseWheel(shift, delta, st)); };
}
Event Move(bool left, bool overTip) {
  return [=](const MainScreenInput& in, const St&) { return Describe(in.MouseMove(left, overTip)); };
}
Event RowEnter(int row) {
  return [=](const MainScreenInput& in, const St&) { return Describe(in.RowMouseEnter(row)); };
}
Event RowDown(int row) {
  return [=](const MainScreenInput& in, const St&) { return Describe(in.RowMouseDown(row)); };
}
Event RowUp(int row, MouseButton b, ShiftState shift = 0) {
  return [=](const MainScreenInput& in, const St& st) { return Describe(in.RowMouseUp(row, b, shift, st)); };
}
Event TabEnter(Tab tab) {
  return [=](const MainScreenInput& in, const St&) { return Describe(in.TabMouseEnter(tab)); };
}
Event TabDown(Tab tab, MouseButton b) {
  return [=](const MainScreenInput& in, const St&) { return Describe(in.TabMouseDown(tab, b)); };
}
Event TabUp(Tab tab, MouseButton b) {
  return [=](const MainScreenInput& in, const St&) { return Describe(in.TabMouseUp(tab, b)); };
}
Event TabDouble() {
  return [=](const MainScreenInput& in, const St& st) { return Describe(in.TabDoubleClick(st)); };
}
Event InfoDown() {
  return [=](const MainScreenInput& in, const St&) { return Describe(in.InfoMouseDown()); };
}
Event InfoUp(MouseButton b) {
  return [=](const MainScreenInput& in, const St& st) { return Describe(in.InfoMouseUp(b, st)); };
}
Event PanelDown(MouseButton b, bool inBox) {
  return [=](const MainScreenInput& in, const St& st) { return Describe(in.PanelMouseDown(b, inBox, st)); };
}
Event BoxDown() {
  return [=](const MainScreenInput& in, const St& st) { return Describe(in.SearchBoxMouseDown(st)); };
}

using SettingsChange = void (*)(TSettingService&);
void Defaults(TSettingService&) {}
void UpDownPages(TSettingService& s) { s.UpDownKeySwitchPages->BooleanValue = true; }
void NoPageKeys(TSettingService& s) { s.PageUpDownKeySwitchPages->BooleanValue = false; }
void TabsHidden(TSettingService& s) { s.MainScreenTabHide->BooleanValue = true; }
void NoSearchBox(TSettingService& s) { s.SearchBoxEnabled->BooleanValue = false; }
void WheelSwitchesTabs(TSettingService& s) { s.MouseWheelLoopSwitchPages->BooleanValue = false; }
void WheelSwitchesTabsSnippetMain(TSettingService& s) {
  s.MouseWheelLoopSwitchPages->BooleanValue = false;
  s.MainTabToSnippet->BooleanValue = true;
}
void NoMouseTips(TSettingService& s) { s.TooltipsNotShowMouse->BooleanValue = true; }
void NoHoverSwitch(TSettingService& s) { s.DoNotSwitchTabMouseOver->BooleanValue = true; }
void SingleClickTabs(TSettingService& s) { s.SwitchTabSingleClick->BooleanValue = true; }
void NoDoubleClick(TSettingService& s) { s.DblClickAlwaysDisp->BooleanValue = false; }
void SwappedRowKeys(TSettingService& s) {
  // "1" and "S1" exchanged: plain 1 is row 73 now.
  std::u16string keys = s.MainScreenShortCutKey->StringValue;
  keys.replace(0, 1, u"S1");
  keys.replace(keys.find(u",S1,S2"), 6, u",1,S2");
  s.MainScreenShortCutKey->StringValue = keys;
}

TEST(MainScreenInputTable, EveryKeyButtonAndWheelCase) {
  constexpr auto L = MouseButton::Left;
  constexpr auto R = MouseButton::Right;
  constexpr auto Mid = MouseButton::Middle;
  const Tab T = Tab::SnippetTab;
  const FifoLifoMode Fifo = FifoLifoMode::Fifo;
  struct Case {
    const char* name;
    SettingsChange setup;
    St state;
    Event event;
    const char* expected;
  };
  const Case cases[] = {
      // Row keys come first.
      {"row key chooses", Defaults, St{.itemsOnPage = 5}, Key(vk::k0 + 2), "choose:1"},
      {"keypad row key", Defaults, St{.itemsOnPage = 5}, Key(vk::kNumpad0 + 5), "choose:4"},
      {"row key beyond the page", Defaults, St{.itemsOnPage = 5}, Key(vk::k0 + 6), "- (unhandled)"},
      {"Ctrl+1 is row 37: nothing with 25 items", Defaults, St{.itemsOnPage = 25}, Key(vk::k0 + 1, kCtrlKey),
       "- (unhandled)"},
      {"Ctrl+1 is row 37: chosen with 50 items", Defaults, St{.itemsOnPage = 50}, Key(vk::k0 + 1, kCtrlKey),
       "choose:36+ctrl"},
      {"Ctrl+Shift+1 never chooses", Defaults, St{.itemsOnPage = 108}, Key(vk::k0 + 1, kCtrlKey | kShiftKey),
       "- (unhandled)"},
      {"Alt+1 chooses row 1 and keeps Alt for the paste", Defaults, St{.itemsOnPage = 5}, Key(vk::k0 + 1, kAltKey),
       "choose:0+alt"},
      {"row keys of a reordered list", SwappedRowKeys, St{.itemsOnPage = 5}, Key(vk::k0 + 1, kShiftKey),
       "choose:0+shift"},
      {"row keys do nothing on the queue", Defaults, St{.mode = Fifo, .itemsOnPage = 5}, Key(vk::k0 + 1), "-"},
      {"row keys work on snippets in queue mode", Defaults, St{.tab = T, .mode = Fifo, .itemsOnPage = 5},
       Key(vk::k0 + 1), "choose:0"},
      // Down and Up.
      {"Down with none selected", Defaults, St{.itemsOnPage = 3}, Key(vk::kDown), "hide-tip select:0 tip-key:0"},
      {"Down moves on", Defaults, St{.itemsOnPage = 3, .selectedRow = 1}, Key(vk::kDown),
       "hide-tip select:2 tip-key:2"},
      {"Down on the last row clears", Defaults, St{.itemsOnPage = 3, .selectedRow = 2}, Key(vk::kDown),
       "hide-tip select:none"},
      {"Down on an empty page", Defaults, St{.itemsOnPage = 0}, Key(vk::kDown), "hide-tip"},
      {"Down on the last row pages on", UpDownPages, St{.itemsOnPage = 3, .selectedRow = 2}, Key(vk::kDown),
       "hide-tip next first-if-none"},
      {"Down on an empty page pages on", UpDownPages, St{.itemsOnPage = 0}, Key(vk::kDown),
       "hide-tip next first-if-none"},
      {"Down elsewhere with paging keys", UpDownPages, St{.itemsOnPage = 3, .selectedRow = 0}, Key(vk::kDown),
       "hide-tip select:1 tip-key:1"},
      {"Up with none selected takes the last row", Defaults, St{.itemsOnPage = 3}, Key(vk::kUp),
       "hide-tip select:2 tip-key:2"},
      {"Up moves back", Defaults, St{.itemsOnPage = 3, .selectedRow = 2}, Key(vk::kUp), "hide-tip select:1 tip-key:1"},
      {"Up on row 0 clears", Defaults, St{.itemsOnPage = 3, .selectedRow = 0}, Key(vk::kUp), "hide-tip select:none"},
      {"Up on row 0 pages back", UpDownPages, St{.itemsOnPage = 3, .selectedRow = 0}, Key(vk::kUp),
       "hide-tip prev last-if-none"},
      // Escape and Enter.
      {"Escape hides", Defaults, St{}, Key(vk::kEscape), "hide"},
      {"Escape re-renders an always-displayed screen", Defaults, St{.alwaysDisplay = true}, Key(vk::kEscape),
       "refresh"},
      {"Enter chooses the selected row", Defaults, St{.itemsOnPage = 3, .selectedRow = 1}, Key(vk::kReturn, kAltKey),
       "choose:1+alt"},
      {"Enter without selection opens the page menu", Defaults, St{.itemsOnPage = 3}, Key(vk::kReturn),
       "hide-tip page-menu:clip@tab"},
      {"Enter without selection and tabs hidden", TabsHidden, St{.itemsOnPage = 3}, Key(vk::kReturn), "hide-tip"},
      {"Enter on the queue", Defaults, St{.mode = Fifo, .itemsOnPage = 3, .selectedRow = 0}, Key(vk::kReturn), "-"},
      // Tabs, Home, End, paging keys.
      {"Left switches tab", Defaults, St{}, Key(vk::kLeft), "hide-tip tab:snip"},
      {"Right switches back", Defaults, St{.tab = T}, Key(vk::kRight), "hide-tip tab:clip"},
      {"Home deselects", Defaults, St{.itemsOnPage = 3, .selectedRow = 1}, Key(vk::kHome), "hide-tip select:none"},
      {"End selects the last row", Defaults, St{.itemsOnPage = 3}, Key(vk::kEnd), "select:2 tip-key:2"},
      {"End on an empty page", Defaults, St{}, Key(vk::kEnd), "select:none"},
      {"Page Up pages back", Defaults, St{.itemsOnPage = 3}, Key(vk::kPrior), "prev"},
      {"Page Down pages on", Defaults, St{.itemsOnPage = 3}, Key(vk::kNext), "next"},
      {"Page Up as Home", NoPageKeys, St{.itemsOnPage = 3}, Key(vk::kPrior), "hide-tip select:none"},
      {"Page Down as End", NoPageKeys, St{.itemsOnPage = 3}, Key(vk::kNext), "select:2 tip-key:2"},
      // Menus and commands.
      {"Delete", Defaults, St{}, Key(vk::kDelete), "delete"},
      {"Applications key at the selected row", Defaults, St{.tab = T, .itemsOnPage = 3, .selectedRow = 1},
       Key(vk::kApps), "item-menu:snip:1@row"},
      {"Shift+F10 without selection", Defaults, St{.itemsOnPage = 3}, Key(vk::kF10, kShiftKey),
       "hide-tip page-menu:clip@tab"},
      {"F10 alone", Defaults, St{}, Key(vk::kF10), "- (unhandled)"},
      {"Ctrl+Shift+F", Defaults, St{.tab = T}, Key(vk::kA + 5, kCtrlKey | kShiftKey), "search-dialog:snip"},
      {"Ctrl+Shift+N", Defaults, St{}, Key(vk::kA + 13, kCtrlKey | kShiftKey), "new-snippet"},
      {"Ctrl+Shift+Z", Defaults, St{}, Key(vk::kA + 25, kCtrlKey | kShiftKey), "undo-paste"},
      {"Ctrl+F is a row key, here beyond the page", Defaults, St{.itemsOnPage = 3}, Key(vk::kA + 5, kCtrlKey),
       "- (unhandled)"},
      {"Tab toggles the search box", Defaults, St{}, Key(vk::kTab), "no-beep toggle-box"},
      {"Tab in queue mode", Defaults, St{.tab = T, .mode = Fifo}, Key(vk::kTab), "no-beep"},
      {"Tab without a search box", NoSearchBox, St{}, Key(vk::kTab), "no-beep"},
      {"dialog key Tab", Defaults, St{}, DialogKey(vk::kTab), "toggle-box"},
      {"dialog key other", Defaults, St{}, DialogKey(vk::kReturn), "- (unhandled)"},
      {"F1 is swallowed", Defaults, St{}, Key(vk::kF1), "-"},
      {"other keys", Defaults, St{}, Key(0x7B), "- (unhandled)"},
      {"keys while hidden", Defaults, St{.showing = false, .itemsOnPage = 3}, Key(vk::k0 + 1), "- (unhandled)"},
      // The wheel.
      {"Shift+wheel up", Defaults, St{.opacity = 200}, Wheel(kShiftKey, 120), "opacity:210"},
      {"Shift+wheel up near the top", Defaults, St{.opacity = 250}, Wheel(kShiftKey, 120), "opacity:255"},
      {"Shift+wheel down", Defaults, St{.opacity = 200}, Wheel(kShiftKey, -120), "opacity:190"},
      {"Shift+wheel down near the bottom", Defaults, St{.opacity = 95}, Wheel(kShiftKey, -120), "opacity:90"},
      {"wheel up pages back", Defaults, St{}, Wheel(0, 120), "prev"},
      {"wheel down pages on", Defaults, St{}, Wheel(0, -120), "next"},
      {"wheel up to the main tab", WheelSwitchesTabs, St{.tab = T}, Wheel(0, 120), "hide-tip tab:clip"},
      {"wheel up on the main tab", WheelSwitchesTabs, St{}, Wheel(0, 120), "hide-tip"},
      {"wheel down to the sub tab", WheelSwitchesTabs, St{}, Wheel(0, -120), "hide-tip tab:snip"},
      {"wheel down with snippets as main tab", WheelSwitchesTabsSnippetMain, St{.tab = T}, Wheel(0, -120),
       "hide-tip tab:clip"},
      {"wheel while hidden", Defaults, St{.showing = false}, Wheel(0, 120), "-"},
      // Rows.
      {"entering a row", Defaults, St{}, RowEnter(4), "select:4 hide-tip tips-on tip-mouse:4"},
      {"entering a row without mouse tooltips", NoMouseTips, St{}, RowEnter(4), "select:4 hide-tip tips-off"},
      {"button down on a row", Defaults, St{}, RowDown(2), "release select:2 hide-tip"},
      {"left click chooses", Defaults, St{.itemsOnPage = 3, .listCount = 3}, RowUp(2, L, kShiftKey),
       "click-choose:2+shift"},
      {"left click on the queue", Defaults, St{.mode = Fifo, .itemsOnPage = 3, .listCount = 3}, RowUp(0, L), "-"},
      {"left click on the placeholder row", Defaults, St{.itemsOnPage = 0, .listCount = 0}, RowUp(0, L), "-"},
      {"left click on an empty snippet group", Defaults, St{.tab = T, .listCount = 0}, RowUp(0, L), "-"},
      {"right click opens the item menu", Defaults, St{.tab = T, .itemsOnPage = 3, .listCount = 3}, RowUp(1, R),
       "hide-tip select:1 pump item-menu:snip:1@pointer"},
      {"middle click", Defaults, St{.itemsOnPage = 3, .listCount = 3}, RowUp(1, Mid), "-"},
      // Tabs.
      {"hovering a tab switches", Defaults, St{}, TabEnter(T), "hide-tip tab:snip"},
      {"hovering a tab does not switch", NoHoverSwitch, St{}, TabEnter(T), "-"},
      {"button down on a tab", Defaults, St{}, TabDown(T, L), "release hide-tip"},
      {"single click switches, keeping the capture", SingleClickTabs, St{}, TabDown(T, R), "tab:snip hide-tip"},
      {"single click with the middle button", SingleClickTabs, St{}, TabDown(T, Mid), "release hide-tip"},
      {"right button up on a tab", Defaults, St{}, TabUp(T, R), "page-menu:snip@pointer"},
      {"left button up on a tab", Defaults, St{}, TabUp(T, L), "-"},
      {"double click toggles always display", Defaults, St{}, TabDouble(), "toggle-always"},
      {"double click while the entry is disabled", Defaults, St{.alwaysDisplayEntryEnabled = false}, TabDouble(), "-"},
      {"double click switched off", NoDoubleClick, St{}, TabDouble(), "-"},
      // The info line.
      {"button down on the info line", Defaults, St{}, InfoDown(), "release hide-tip"},
      {"right click on the info line, clipboard", Defaults, St{}, InfoUp(R), "history-menu"},
      {"right click on the info line, queue", Defaults, St{.mode = Fifo}, InfoUp(R), "-"},
      {"right click on the info line, snippets", Defaults, St{.tab = T, .mode = Fifo}, InfoUp(R), "group-menu"},
      {"left click on the info line", Defaults, St{}, InfoUp(L), "-"},
      // The window, the panel and the search box.
      {"dragging", Defaults, St{}, Move(true, false), "release drag"},
      {"moving", Defaults, St{}, Move(false, false), "-"},
      {"over the tooltip", Defaults, St{}, Move(true, true), "release hide-tip"},
      {"click into a disabled box", Defaults, St{}, PanelDown(L, true), "enable-box"},
      {"click into the box, always displayed", Defaults, St{.alwaysDisplay = true, .searchBoxEnabled = true},
       PanelDown(L, true), "foreground"},
      {"click into the box in queue mode", Defaults, St{.mode = Fifo}, PanelDown(L, true), "-"},
      {"click beside the box", Defaults, St{}, PanelDown(L, false), "-"},
      {"right click into the box", Defaults, St{}, PanelDown(R, true), "-"},
      {"button down on the box, always displayed", Defaults, St{.alwaysDisplay = true}, BoxDown(), "foreground"},
      {"button down on the box", Defaults, St{}, BoxDown(), "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimWithSettings s;
    c.setup(s.settings);
    const MainScreenInput input(s.settings);
    EXPECT_EQ(c.event(input, c.state), c.expected);
  }
}

// The decisions carried out on a real history.
struct InputOnScreen : ::testing::Test {
  ScreenFixture f;
  void Open() { f.screen->ShowMainScreen(Tab::ClipBoardTab, false); }
};

TEST_F(InputOnScreen, ARowKeyPutsThatItemOnTheClipboardAndHides) {
  f.Build();
  f.AddItems(3);
  Open();
  ASSERT_TRUE(f.view.showing);
  EXPECT_TRUE(f.screen->OnKeyDown(vk::k0 + 2, 0));
  ASSERT_EQ(f.writer.calls.size(), 1u);
  EXPECT_EQ(f.writer.calls[0].first, u"item 2");
  EXPECT_FALSE(f.view.showing);

  // Always displayed: the choice re-renders instead of hiding; a click leaves it as it is.
  f.screen->ToggleAlwaysDisplay();
  ASSERT_TRUE(f.view.showing);
  const int shows = f.view.shows;
  EXPECT_TRUE(f.screen->OnKeyDown(vk::k0 + 3, 0));
  EXPECT_TRUE(f.view.showing);
  EXPECT_EQ(f.view.shows, shows + 1);
  f.screen->OnRowMouseUp(0, MouseButton::Left, 0);
  EXPECT_EQ(f.view.shows, shows + 1);
  ASSERT_EQ(f.writer.calls.size(), 3u);
  EXPECT_EQ(f.writer.calls[2].first, u"item 1");
  EXPECT_TRUE(f.screen->OnKeyDown(vk::kEscape, 0));
  EXPECT_TRUE(f.view.showing);
}

TEST_F(InputOnScreen, UpAndDownWalkTheRowsAndThePages) {
  f.settings().ClipBoardListDispCount->IntValue = 3;
  f.settings().UpDownKeySwitchPages->BooleanValue = true;
  f.Build();
  f.AddItems(5);  // pages of 3 and 2
  Open();
  f.screen->OnKeyDown(vk::kUp, 0);
  EXPECT_EQ(f.screen->GetSelectedRowIndex(), 2);
  f.screen->OnKeyDown(vk::kDown, 0);  // the last row: on to page 2, its first row
  EXPECT_EQ(f.history->GetPage(), 2);
  EXPECT_EQ(f.screen->GetSelectedRowIndex(), 0);
  f.screen->OnKeyDown(vk::kDown, 0);
  f.screen->OnKeyDown(vk::kDown, 0);  // the last page without wrap-around: nothing changes
  EXPECT_EQ(f.history->GetPage(), 2);
  EXPECT_EQ(f.screen->GetSelectedRowIndex(), 1);
  f.screen->OnKeyDown(vk::kUp, 0);
  f.screen->OnKeyDown(vk::kUp, 0);  // row 0: back to page 1, its last row
  EXPECT_EQ(f.history->GetPage(), 1);
  EXPECT_EQ(f.screen->GetSelectedRowIndex(), 2);
  EXPECT_TRUE(f.screen->OnKeyDown(vk::kReturn, 0));
  ASSERT_EQ(f.writer.calls.size(), 1u);
  EXPECT_EQ(f.writer.calls[0].first, u"item 3");
}

}  // namespace
}  // namespace zelvar
