#include "ui/main_screen_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/error.h"
#include "settings/setting_table.h"
#include "ui/main_screen_test_support.h"

namespace zelvar {
namespace {

using testing::FakeQueue;
using testing::FakeSnippets;
using testing::ScreenFixture;
using testing::Show;
using Strings = std::vector<std::u16string>;
using Tab = TypeMainScreenTabType;

struct PresenterTest : ::testing::Test {
  ScreenFixture f;
  void Open(Tab tab = Tab::ClipBoardTab) { f.screen->ShowMainScreen(tab, false); }
  const MainScreenState& state() const { return f.screen->State(); }
};

TEST_F(PresenterTest, RendersTheCurrentPageWithKeysCaptionsTabsAndHeight) {
  f.Build();
  ASSERT_FALSE(f.view.showing);  // laid out and hidden at start
  f.AddItems(3);
  Open();
  EXPECT_EQ(f.Captions(), (Strings{u"  1:   item 1", u"  2:   item 2", u"  3:   item 3"}));
  EXPECT_EQ(state().FLblList.size(), 36u);  // max(25 history rows, 36 snippets)
  EXPECT_FALSE(state().FLblList[3].visible);
  EXPECT_EQ(Show(state().FLblInfo.caption), Show(u"履歴1(1～3件/3件中)"));
  EXPECT_EQ(Show(state().FLblAppDisp.caption), "Zelvar ver2.3.4");
  EXPECT_EQ(Show(state().FLblClipBoardTab.caption), Show(u"クリップボード"));
  EXPECT_EQ(Show(state().FLblSnippetTab.caption), Show(u"定型文"));
  EXPECT_TRUE(state().FLblClipBoardTab.FBorderFlg);
  EXPECT_TRUE(state().FLblClipBoardTab.FOnFocus);
  EXPECT_EQ(state().FLblClipBoardTab.font.font.size, 10);  // the active tab's font
  EXPECT_FALSE(state().FLblSnippetTab.FBorderFlg);
  EXPECT_EQ(state().FLblSnippetTab.font.font.size, 9);
  EXPECT_EQ(state().panelHeight, 67 + 3 * 25);
  EXPECT_EQ(f.view.bounds.height, 67 + 3 * 25 + 6);
  EXPECT_EQ(state().GetSelectedRowIndex(), -1);
  EXPECT_EQ(f.view.foregrounds, 1);

  // The snippet tab without a snippet store: no groups, no rows, the window ends under the info line.
  f.screen->RenderMainScreen(Tab::SnippetTab, false);
  EXPECT_TRUE(f.Captions().empty());
  EXPECT_EQ(state().FLblInfo.caption, u"");
  EXPECT_TRUE(state().FLblSnippetTab.FBorderFlg);
  EXPECT_EQ(state().panelHeight, f.screen->Layout().line2.Bottom());
}

TEST_F(PresenterTest, AnEmptyListShowsNoRowsOrThePlaceholderWhenTheTabsAreHidden) {
  f.Build();
  Open();
  EXPECT_TRUE(f.Captions().empty());
  EXPECT_EQ(state().FLblInfo.caption, u"");
  EXPECT_EQ(f.view.bounds.height, 67 + 6);

  f.settings().MainScreenTabHide->BooleanValue = true;
  f.screen->SetSettingsValue();
  Open();
  EXPECT_EQ(Show(f.Captions().at(0)), Show(u"  1:   (なし)"));
  EXPECT_EQ(f.Captions().size(), 1u);
  EXPECT_EQ(state().panelHeight, f.screen->Layout().rows[0].Bottom());
  // Nothing to choose there.
  f.screen->OnRowMouseUp(0, MouseButton::Left, 0);
  EXPECT_TRUE(f.writer.calls.empty());
}

TEST_F(PresenterTest, TheRowTextLengthShowsInTheCut) {
  const std::u16string text(200, u'x');
  for (const int length : {65, 200}) {
    SCOPED_TRACE(length);
    ScreenFixture g;
    g.settings().MainScreenWidth->IntValue = 999;  // a row of 993 px, 6 px per character
    g.settings().MainScreenRowStrLen->IntValue = length;
    g.Build();
    ASSERT_TRUE(g.history->Insert(0, text));
    g.screen->ShowMainScreen(Tab::ClipBoardTab, false);
    // The end marker takes 6 * 6 + 4 px, leaving room for 158 characters.
    const std::u16string expected =
        length == 65 ? u"  1:   " + std::u16string(65, u'x') : u"  1:   " + std::u16string(151, u'x') + u"...   ";
    EXPECT_EQ(g.Captions().at(0), expected);
  }
}

TEST_F(PresenterTest, RowKeysAndRowFormatComeFromTheSettingsWithSafeFallbacks) {
  std::u16string keys(kMainScreenShortCutKeyDefault);
  keys.replace(0, 4, u"2,1,");
  keys.replace(keys.find(u",a,"), 3, u",A,");
  f.settings().MainScreenShortCutKey->StringValue = keys;
  f.settings().MainScreenRowFmt->StringValue = u"[%s] %s";
  f.Build();
  f.AddItems(11);
  Open();
  Strings captions = f.Captions();
  EXPECT_EQ(captions.at(0), u"[2] item 1");
  EXPECT_EQ(captions.at(1), u"[1] item 2");
  EXPECT_EQ(captions.at(10), u"[A] item 11");

  // A list that only drops one entry falls back to the factory keys; a format
  // that would read past its arguments falls back to the factory format.
  f.settings().MainScreenShortCutKey->StringValue = keys.substr(0, keys.rfind(u','));
  f.settings().MainScreenRowFmt->StringValue = u"%s %s %s";
  Open();
  captions = f.Captions();
  EXPECT_EQ(captions.at(0), u"  1:   item 1");
  EXPECT_EQ(captions.at(10), u"  a:   item 11");
  EXPECT_TRUE(f.s.platform.boxes.Shown().empty());
}

TEST_F(PresenterTest, RowCountIsTheLargerOfTheTwoPageSizes) {
  f.settings().ClipBoardListDispCount->IntValue = 50;
  f.settings().SnippetStoreCountInGroup->IntValue = 36;
  f.Build();
  EXPECT_EQ(state().FLblList.size(), 50u);
  EXPECT_EQ(f.screen->Layout().rows.size(), 50u);
}

TEST_F(PresenterTest, ColoursFollowParitySelectionAndAlwaysDisplay) {
  f.settings().MainScreenBackColor->ColorValue = 0x11;
  f.settings().MainScreenEvenNumRowColor->ColorValue = 0x22;
  f.settings().MainScreenSelectedBackColor->ColorValue = 0x33;
  f.settings().MainScreenLineColor->ColorValue = 0x44;
  f.settings().MainScreenAlwaysDispLineColor->ColorValue = 0x55;
  f.settings().MainScreenAlphaBlend->IntValue = 200;
  f.Build();
  f.AddItems(3);
  Open();
  EXPECT_EQ(state().FLblList[0].Colors().back, 0x11u);
  EXPECT_EQ(state().FLblList[1].Colors().back, 0x22u);
  EXPECT_EQ(state().FLblList[2].Colors().back, 0x11u);
  f.screen->OnRowMouseEnter(1);
  EXPECT_EQ(state().FLblList[1].Colors().back, 0x33u);
  EXPECT_EQ(state().FLblList[0].Colors().back, 0x11u);
  EXPECT_EQ(state().frameColor, 0x44u);
  EXPECT_EQ(f.view.opacity, 200);

  f.screen->ToggleAlwaysDisplay();
  EXPECT_EQ(state().frameColor, 0x55u);
  f.screen->OnMouseWheel(kShiftKey, 120);
  EXPECT_EQ(f.view.opacity, 210);
  f.screen->SetSettingsValue();  // the wheel's opacity is not kept
  EXPECT_EQ(f.view.opacity, 200);
  EXPECT_EQ(state().frameColor, 0x55u);
  f.screen->ToggleAlwaysDisplay();
  EXPECT_EQ(state().frameColor, 0x44u);
  EXPECT_FALSE(f.view.showing);
}

TEST_F(PresenterTest, PagingWithAndWithoutWrapAround) {
  f.settings().ClipBoardListDispCount->IntValue = 2;
  f.Build();
  f.AddItems(5);         // pages 1 to 3
  f.screen->PrevPage();  // hidden: nothing
  EXPECT_EQ(f.history->GetPage(), 1);
  Open();
  f.screen->NextPage();
  f.screen->NextPage();
  EXPECT_EQ(f.history->GetPage(), 3);
  EXPECT_EQ(f.Captions(), Strings{u"  1:   item 5"});
  EXPECT_EQ(Show(state().FLblInfo.caption), Show(u"履歴3(5～5件/5件中)"));
  const int repaints = f.view.repaints;
  f.screen->NextPage();  // the end, no wrap-around: nothing changes or redraws
  EXPECT_EQ(f.history->GetPage(), 3);
  EXPECT_EQ(f.view.repaints, repaints);

  f.settings().LoopSwitchPages->BooleanValue = true;
  f.screen->NextPage();
  EXPECT_EQ(f.history->GetPage(), 1);
  f.screen->PrevPage();
  EXPECT_EQ(f.history->GetPage(), 3);
  EXPECT_GT(f.view.repaints, repaints);
}

TEST_F(PresenterTest, OpeningResetsPagesSearchesAndTheSearchBox) {
  FakeSnippets snippets(f.s, f.hotKeys, f.writer);
  for (const char16_t* name : {u"g1", u"g2", u"g3"}) snippets.AddGroup(name, {u"s1", u"s2"});
  f.seams.snippets = &snippets;
  f.Build();
  f.AddItems(60);

  // Without keeping the last page, everything starts at page 1.
  f.history->SetPage(3);
  snippets.page = 2;
  Open();
  EXPECT_EQ(f.history->GetPage(), 1);
  EXPECT_EQ(snippets.page, 1);

  // Keeping the last tab's page: viewing group 3 keeps group 3 and resets the history.
  f.settings().KeepLastTabPage->BooleanValue = true;
  snippets.page = 3;
  f.screen->RenderMainScreen(Tab::SnippetTab, false);
  EXPECT_EQ(state().FLblInfo.caption, u"g3");
  f.history->SetPage(2);
  f.screen->ShowMainScreen(Tab::None, false);
  EXPECT_EQ(snippets.page, 3);
  EXPECT_EQ(f.history->GetPage(), 1);
  EXPECT_EQ(f.Captions(), (Strings{u"  1:   s1", u"  2:   s2"}));
  // Last shown the clipboard tab: the snippet page resets unless asked to keep it.
  f.screen->RenderMainScreen(Tab::ClipBoardTab, false);
  f.history->SetPage(2);
  f.screen->ShowMainScreen(Tab::None, true);
  EXPECT_EQ(snippets.page, 3);
  f.screen->ShowMainScreen(Tab::None, false);
  EXPECT_EQ(snippets.page, 1);
  EXPECT_EQ(f.history->GetPage(), 2);
  // Keeping the other tab's page too.
  f.settings().KeepLastPageAnotherTab->BooleanValue = true;
  snippets.page = 2;
  f.screen->ShowMainScreen(Tab::None, false);
  EXPECT_EQ(snippets.page, 2);

  // Searches are cleared; the box is disabled (the factory choice) or enabled on display.
  f.history->Search(u"item 1", false, TypeSearchCondComparisonType::Include, 1);
  snippets.searching = true;
  f.screen->MutableState().searchBoxEnabled = true;
  Open();
  EXPECT_FALSE(f.history->IsSearching());
  EXPECT_FALSE(snippets.searching);
  EXPECT_FALSE(state().searchBoxEnabled);
  EXPECT_FALSE(f.view.searchEnabled);
  f.settings().SearchBoxStateOnDisp->IntValue = 3;
  Open();
  EXPECT_TRUE(state().searchBoxEnabled);
  EXPECT_TRUE(f.view.searchEnabled);
  f.settings().SearchBoxStateOnDisp->IntValue = 1;
  Open();
  EXPECT_TRUE(state().searchBoxEnabled);
}

TEST_F(PresenterTest, PageCaptionsReadTheListOnScreen) {
  FakeQueue queue(f.s, f.hotKeys, f.writer);
  f.seams.fifoLifo = &queue;
  f.Build();
  EXPECT_EQ(queue.inputDataMax, 128);
  f.AddItems(30);

  EXPECT_EQ(Show(f.screen->GetPageCaption(Tab::ClipBoardTab, 2, true)), Show(u"&2: 履歴2(26～30件)"));
  f.history->Search(u"item 2", false, TypeSearchCondComparisonType::Include, 1);  // 2 and 20 to 29
  EXPECT_EQ(Show(f.screen->GetPageCaption(Tab::ClipBoardTab, 1, false)), Show(u"検索1(1～11件/11件中)"));
  f.history->Search(u"nothing", false, TypeSearchCondComparisonType::Include, 1);
  EXPECT_EQ(Show(f.screen->GetPageCaption(Tab::ClipBoardTab, 1, false)), Show(u"検索1(0～0件/0件中)"));
  f.history->ClearSearch();

  // While the queue's mode is on, the clipboard tab shows the queue, its numbers and its name.
  f.runState.SetFifoLifo(FifoLifoMode::Lifo);
  queue.texts.Fill({u"q1", u"q2", u"q3"});
  f.screen->ShowMainScreen(Tab::ClipBoardTab, false);
  EXPECT_EQ(Show(state().FLblClipBoardTab.caption), "LIFO");
  EXPECT_EQ(Show(state().FLblInfo.caption), Show(u"LIFO1(1～3件/3件中)"));
  EXPECT_EQ(f.Captions(), (Strings{u"  1:   q1", u"  2:   q2", u"  3:   q3"}));
  // Its rows are not chosen by key or click.
  EXPECT_TRUE(f.screen->OnKeyDown(vk::k0 + 1, 0));
  f.screen->OnRowMouseUp(0, MouseButton::Left, 0);
  EXPECT_TRUE(queue.chosen.empty());
  EXPECT_TRUE(f.view.showing);
  f.runState.SetFifoLifo(FifoLifoMode::Fifo);
  f.screen->RefreshMainScreen();
  EXPECT_EQ(Show(state().FLblClipBoardTab.caption), "FIFO");
  EXPECT_EQ(Show(f.screen->GetPageCaption(Tab::ClipBoardTab, 1, true)), Show(u"&1: FIFO1(1～3件)"));
}

// A dialog of the program, open or not.
class Dialogs : public IMainScreenDialogs {
 public:
  std::optional<OpenDialogKind> ShowingDialog() override { return open; }
  void BringDialogToFront() override { ++broughtToFront; }
  std::optional<OpenDialogKind> open;
  int broughtToFront = 0;
};

TEST_F(PresenterTest, AnOpenDialogOrConfirmationKeepsTheScreenFromRendering) {
  Dialogs dialogs;
  f.seams.dialogs = &dialogs;
  f.Build();
  f.AddItems(2);

  dialogs.open = OpenDialogKind::Other;
  Open();
  EXPECT_FALSE(f.view.showing);
  EXPECT_EQ(dialogs.broughtToFront, 1);
  EXPECT_EQ(f.view.foregrounds, 1);

  // The search dialog and a plain edit dialog bring the screen up with them, unrendered.
  dialogs.open = OpenDialogKind::Search;
  Open();
  EXPECT_TRUE(f.view.showing);
  EXPECT_TRUE(f.Captions().empty());
  f.view.showing = false;
  dialogs.open = OpenDialogKind::EditFromSnippetList;
  Open();
  EXPECT_FALSE(f.view.showing);

  // A confirmation over the screen: it is shown and brought forward, not rendered.
  dialogs.open.reset();
  f.screen->MutableState().FMainScreenReShowFlg = false;
  Open();
  EXPECT_TRUE(f.view.showing);
  EXPECT_TRUE(f.Captions().empty());
  f.screen->MutableState().FMainScreenReShowFlg = true;
  Open();
  EXPECT_EQ(f.Captions().size(), 2u);
}

// Tooltips and menus that record what the screen asks of them.
class Recorder : public IMainScreenTooltips, public IMainScreenMenus, public IMainScreenPaste {
 public:
  void SetEnabled(bool enabled) override { log.emplace_back(enabled ? "tips-on" : "tips-off"); }
  void Hide() override { log.emplace_back("hide-tip"); }
  void ShowForRow(int row, bool forMouse) override {
    log.push_back((forMouse ? "tip-mouse:" : "tip-key:") + std::to_string(row));
  }
  bool IsOnMouse() override { return false; }
  void SetRowText(int row, std::u16string_view text) override {
    if (row < 3) texts.push_back(std::u16string(text));
  }
  std::u16string TooltipText(TypeMainScreenTabType, const TMainDataDto& item) override {
    return u"tip " + item.fullData();
  }
  std::u16string SnippetRowText(const TMainDataDto& item) override { return u"memo of " + item.fullData(); }

  void ClosePopupMenu() override { log.emplace_back("close-menu"); }
  void OpenPageMenu(TypeMainScreenTabType, bool atPointer) override {
    log.emplace_back(atPointer ? "page-menu@pointer" : "page-menu@tab");
  }
  void OpenItemMenu(TypeMainScreenTabType, int row, bool) override {
    log.push_back("item-menu:" + std::to_string(row));
  }
  void OpenSnippetGroupMenu() override { log.emplace_back("group-menu"); }
  void OpenClipBoardHistoryMenu() override { log.emplace_back("history-menu"); }
  void DeleteSelectedItem() override { throw ZelvarError(u"削除できません"); }
  void OpenSearchDialog(TypeMainScreenTabType) override { log.emplace_back("search"); }
  void NewSnippet() override { log.emplace_back("new"); }
  void UndoFifoPaste() override { log.emplace_back("undo"); }
  bool IsAlwaysDisplayEntryEnabled() override { return true; }

  void AutoPasteOnChoose(ShiftState shift) override { log.push_back("paste" + std::to_string(shift)); }
  void RestoreForegroundWindow() override { log.emplace_back("restore-foreground"); }
  std::optional<ScreenPoint> CaretPoint() override { return std::nullopt; }

  std::vector<std::string> log;
  Strings texts;
};

TEST_F(PresenterTest, TooltipsMenusAndThePasteAreAskedInOrder) {
  Recorder r;
  FakeSnippets snippets(f.s, f.hotKeys, f.writer);
  snippets.AddGroup(u"g", {u"s1"});
  f.seams = {&snippets, nullptr, &r, &r, &r, nullptr};
  f.settings().MainScreenShadow->BooleanValue = true;
  f.Build();
  f.AddItems(2);
  Open();
  EXPECT_EQ(r.log, (std::vector<std::string>{"tips-off", "tips-on", "hide-tip", "close-menu"}));
  EXPECT_EQ(r.texts, (Strings{u"tip item 1", u"tip item 2", u""}));

  r.log.clear();
  f.screen->OnKeyDown(vk::kDown, 0);
  f.screen->OnKeyDown(vk::kReturn, kAltKey);
  EXPECT_EQ(r.log,
            (std::vector<std::string>{"hide-tip", "tips-on", "tip-key:0", "hide-tip", "restore-foreground", "paste2"}));
  EXPECT_EQ(f.writer.calls.back().first, u"item 1");

  // Snippet rows show the row template while memos are shown.
  r.texts.clear();
  f.screen->ShowMainScreen(Tab::SnippetTab, false);
  EXPECT_EQ(f.Captions(), Strings{u"  1:   memo of s1"});
  r.log.clear();
  f.screen->OnKeyDown(vk::k0 + 1, 0);
  EXPECT_EQ(snippets.chosen, std::vector<int>{0});
  EXPECT_EQ(r.log.back(), "paste0");

  // A snippet that loaded the paste queue leaves nothing to paste: pasting its
  // first item now would paste it without taking it off the queue.
  snippets.macroRows = {0};
  f.screen->ShowMainScreen(Tab::SnippetTab, false);
  r.log.clear();
  f.screen->OnKeyDown(vk::k0 + 1, 0);
  EXPECT_EQ(snippets.chosen, (std::vector<int>{0, 0}));
  EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "paste0"), 0);

  // A failing action is reported and the screen stays.
  f.screen->ShowMainScreen(Tab::ClipBoardTab, false);
  EXPECT_TRUE(f.screen->OnKeyDown(vk::kDelete, 0));
  ASSERT_EQ(f.s.platform.boxes.Shown().size(), 1u);
  EXPECT_EQ(Show(f.s.platform.boxes.Shown()[0].text), Show(u"削除できません"));
  EXPECT_TRUE(f.view.showing);
}

TEST_F(PresenterTest, HidingOnDeactivationUnlessAlwaysDisplayed) {
  f.Build();
  f.AddItems(1);
  Open();
  f.screen->MutableState().FNextWinFlg = 42;
  f.screen->OnDeactivate();
  EXPECT_FALSE(f.view.showing);
  EXPECT_EQ(state().FNextWinFlg, 0u);

  f.screen->ToggleAlwaysDisplay();  // shows the main tab
  EXPECT_TRUE(f.view.showing);
  const int foregrounds = f.view.foregrounds;
  f.screen->OnDeactivate();
  EXPECT_TRUE(f.view.showing);
  f.screen->RefreshMainScreen();
  EXPECT_EQ(f.view.foregrounds, foregrounds);  // not brought to the foreground while always displayed
  f.screen->OnTabDoubleClick();                // toggled off by a double click on a tab
  EXPECT_FALSE(f.screen->IsAlwaysDisplay());
  EXPECT_FALSE(f.view.showing);
}

}  // namespace
}  // namespace zelvar
