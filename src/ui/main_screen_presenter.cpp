#include "ui/main_screen_presenter.h"

#include <algorithm>

#include "base/error.h"
#include "common/message_boxes.h"
#include "common/messages.h"
#include "data/clipboard_history_service.h"
#include "settings/row_format.h"
#include "settings/setting_service.h"

namespace zelvar {

// ---- HistoryScreenList ----------------------------------------------------------

int HistoryScreenList::GetPage() { return history_.GetPage(); }
void HistoryScreenList::SetPage(int page) { history_.SetPage(page); }
const ItemRefs& HistoryScreenList::GetPageList() { return history_.GetPageList(); }
int HistoryScreenList::GetNumberOfPages() { return history_.GetNumberOfPages(); }
int HistoryScreenList::GetNumberOfItemsOnPage() { return history_.GetNumberOfItemsOnPage(); }
int HistoryScreenList::GetFirstNumberOfPage(int page) { return history_.GetFirstNumberOfPage(page); }
int HistoryScreenList::GetLastNumberOfPage(int page) { return history_.GetLastNumberOfPage(page); }
int HistoryScreenList::GetCountOrSearchCount() { return history_.GetCountOrSearchCount(); }
bool HistoryScreenList::IsSearching() { return history_.IsSearching(); }
void HistoryScreenList::ClearSearch() { history_.ClearSearch(); }
bool HistoryScreenList::ToClipBoard(int indexPerPage) {
  history_.ToClipBoard(indexPerPage);
  return true;
}

// ---- MainScreenPresenter ------------------------------------------------------

namespace {

using Tab = TypeMainScreenTabType;

}  // namespace

int MainScreenRowCount(const TSettingService& settings) {
  return std::max({settings.ClipBoardListDispCount->IntValue, settings.SnippetStoreCountInGroup->IntValue, 1});
}

MainScreenPresenter::MainScreenPresenter(platform::Platform& platform, TSettingService& settings,
                                         TClipBoardHistoryService& history, const RunState& runState,
                                         IMainScreenView& view, ITextMeasurer& measurer, MainScreenSeams seams)
    : platform_(platform),
      settings_(settings),
      history_(history),
      historyList_(history),
      runState_(runState),
      view_(view),
      measurer_(measurer),
      seams_(seams),
      input_(settings),
      rowCount_(MainScreenRowCount(settings)) {
  state_.FSelectedTab = settings.MainTabToSnippet->BooleanValue ? Tab::SnippetTab : Tab::ClipBoardTab;
  state_.searchBoxShown = settings.SearchBoxEnabled->BooleanValue;

  state_.FLblSnippetTab.caption = std::u16string(msg::kMainScreenSnippetTab);
  state_.FLblClipBoardTab.caption = std::u16string(msg::kMainScreenClipBoardTab);
  for (StaticTextLabel* tab : {&state_.FLblClipBoardTab, &state_.FLblSnippetTab}) {
    tab->align = StaticTextLabel::Align::Center;
  }
  state_.FLblAppDisp.caption = std::u16string(msg::kAppTitle);
  state_.FLblAppDisp.align = StaticTextLabel::Align::Left;
  state_.FLblInfo.align = StaticTextLabel::Align::Right;
  state_.FLblList.resize(static_cast<std::size_t>(rowCount_));
  for (auto& row : state_.FLblList) {
    row.FSelected = true;
    row.visible = false;
  }
}

IMainScreenList& MainScreenPresenter::CurrentClipBoardList() {
  if (CurrentMode() != FifoLifoMode::Off) return *seams_.fifoLifo;
  return historyList_;
}

IMainScreenList& MainScreenPresenter::CurrentList() {
  if (state_.FSelectedTab == Tab::SnippetTab) return *seams_.snippets;
  return CurrentClipBoardList();
}

FifoLifoMode MainScreenPresenter::CurrentMode() { return runState_.FifoLifo(); }

void MainScreenPresenter::Start() {
  SetSettingsValue();
  LayoutMainScreen(view_.MonitorNearestWindow().dpi);
  view_.HideWindow();
}

void MainScreenPresenter::SetSettingsValue() {
  state_.colors = ScreenColors::FromSettings(settings_);
  const ScreenColors& c = state_.colors;
  for (std::size_t i = 0; i < state_.FLblList.size(); ++i) {
    state_.FLblList[i].noSelect = c.RowNotSelected(static_cast<int>(i));
    state_.FLblList[i].select = c.selectedRow;
  }
  for (StaticTextLabel* tab : {&state_.FLblClipBoardTab, &state_.FLblSnippetTab}) {
    tab->noSelect = c.tab;
    tab->select = c.selectedTab;
    tab->FBorderColor = c.lines;
  }
  for (StaticTextLabel* info : {&state_.FLblAppDisp, &state_.FLblInfo}) {
    info->noSelect = c.info;
    info->select = c.info;
  }
  state_.frameColor = state_.alwaysDisplay ? c.alwaysDisplayFrame : c.frame;
  state_.opacity = settings_.MainScreenAlphaBlend->IntValue;
  view_.SetOpacity(state_.opacity);
  history_.SetInputDataMax(settings_.ClipBoardHistDataSize->IntValue);
  seams_.fifoLifo->SetInputDataMax(settings_.ClipBoardHistDataSize->IntValue);
  SetSearchBoxEnabled(false);
  LayoutMainScreen(-1);
  view_.Repaint(state_);
}

void MainScreenPresenter::LayoutMainScreen(int newDpi) {
  if (newDpi != -1) {
    if (newDpi == state_.FNewDpi) return;
    state_.FNewDpi = newDpi;
    state_.FNewPixelsPerInch = view_.MonitorNearestWindow().pixelsPerInch;
  }
  if (state_.FNewDpi == 0) return;

  MainScreenLayoutInput input;
  input.scale = {state_.FNewDpi, state_.FNewPixelsPerInch, view_.SystemPixelsPerInch()};
  input.rowCount = rowCount_;
  input.searchBoxShown = state_.searchBoxShown;
  layout_ = ComputeMainScreenLayout(settings_, input, measurer_);

  for (auto& row : state_.FLblList) row.font = layout_.rowFont;
  state_.FLblAppDisp.font = layout_.pageFont;
  state_.FLblInfo.font = layout_.pageFont;
  state_.FLblClipBoardTab.font = state_.FLblClipBoardTab.FBorderFlg ? layout_.tabFont : layout_.tabNoFont;
  state_.FLblSnippetTab.font = state_.FLblSnippetTab.FBorderFlg ? layout_.tabFont : layout_.tabNoFont;

  const ScreenRect bounds = view_.WindowBounds();
  view_.SetWindowBounds({bounds.left, bounds.top, layout_.windowWidth, bounds.height});
  view_.ApplyLayout(layout_);
}

void MainScreenPresenter::SetTabCaptions() {
  switch (CurrentMode()) {
    case FifoLifoMode::Fifo:
      state_.FLblClipBoardTab.caption = std::u16string(msg::kMainScreenFifoTab);
      break;
    case FifoLifoMode::Lifo:
      state_.FLblClipBoardTab.caption = std::u16string(msg::kMainScreenLifoTab);
      break;
    case FifoLifoMode::Off:
      state_.FLblClipBoardTab.caption = std::u16string(msg::kMainScreenClipBoardTab);
      break;
  }
}

void MainScreenPresenter::StyleTabs(TypeMainScreenTabType active) {
  StaticTextLabel& on = active == Tab::SnippetTab ? state_.FLblSnippetTab : state_.FLblClipBoardTab;
  StaticTextLabel& off = active == Tab::SnippetTab ? state_.FLblClipBoardTab : state_.FLblSnippetTab;
  on.FBorderFlg = true;
  on.FOnFocus = true;
  on.font = layout_.tabFont;
  off.FBorderFlg = false;
  off.FOnFocus = false;
  off.font = layout_.tabNoFont;
}

int MainScreenPresenter::FillRows(TypeMainScreenTabType tab, const ItemRefs& list, bool withTooltips) {
  const std::vector<std::u16string> keys = ShortCutKeysInForce(settings_.MainScreenShortCutKey->StringValue);
  const std::u16string& format = settings_.MainScreenRowFmt->StringValue;
  const std::u16string& endMarker = settings_.MainScreenRowFmtEnd->StringValue;
  const bool snippetTemplate = tab == Tab::SnippetTab && settings_.SnippetDispMemo->BooleanValue;
  IMainScreenTooltips& tooltips = *seams_.tooltips;

  int filled = 0;
  for (std::size_t i = 0; i < state_.FLblList.size(); ++i) {
    StaticTextLabel& row = state_.FLblList[i];
    const int index = static_cast<int>(i);
    if (i >= list.size() || list[i] == nullptr) {
      row.caption.clear();
      row.visible = false;
      tooltips.SetRowText(index, u"");
      continue;
    }
    const TMainDataDto& item = *list[i];
    const std::u16string text = snippetTemplate ? tooltips.SnippetRowText(item) : item.forDisplay();
    const std::u16string caption = FormatMainScreenRow(format, keys[i], text);
    const int width = i < layout_.rows.size() ? layout_.rows[i].width : 0;
    row.caption = FitRowCaption(measurer_, layout_.rowFont, caption, width, endMarker);
    tooltips.SetRowText(index, withTooltips ? tooltips.TooltipText(tab, item) : u"");
    row.visible = true;
    filled = index + 1;
  }
  return filled;
}

std::u16string MainScreenPresenter::GetPageCaption(TypeMainScreenTabType tab, int page, bool menuForm) {
  PageCaptionFacts facts;
  facts.tab = tab;
  facts.page = page;
  IMainScreenList* list = nullptr;
  if (tab == Tab::SnippetTab) {
    ISnippetScreenList& snippets = *seams_.snippets;
    facts.groupCount = snippets.GroupCount();
    facts.searching = snippets.IsSearching();
    if (!facts.searching && page >= 1 && page <= facts.groupCount) facts.groupName = snippets.GroupName(page);
    list = &snippets;
  } else {
    facts.mode = CurrentMode();
    list = &CurrentClipBoardList();
    facts.searching = list->IsSearching();
  }
  facts.first = list->GetFirstNumberOfPage(page);
  facts.last = list->GetLastNumberOfPage(page);
  facts.count = list->GetCountOrSearchCount();
  return PageCaption(facts, menuForm);
}

void MainScreenPresenter::RenderMainScreen(TypeMainScreenTabType tab, bool placeAtPointer) {
  try {
    seams_.tooltips->SetEnabled(false);
    if (!settings_.TooltipsNotShowMouse->BooleanValue) seams_.tooltips->SetEnabled(true);
    if (!CanShowMainScreen(true, state_.FMainScreenReShowFlg)) return;
    seams_.tooltips->Hide();
    seams_.menus->ClosePopupMenu();

    SetTabCaptions();
    if (tab != Tab::None) state_.FSelectedTab = tab;

    int filled = 0;
    if (state_.FSelectedTab == Tab::SnippetTab) {
      if (settings_.SearchBoxSnippetSearch->BooleanValue) {
        state_.searchBoxText =
            state_.search.FSearchBoxIsSearchingSnippet ? state_.search.FSearchWordSnippet : std::u16string();
        view_.SetSearchBoxText(state_.searchBoxText);
      }
      StyleTabs(Tab::SnippetTab);
      ISnippetScreenList& snippets = *seams_.snippets;
      state_.FLblInfo.caption = GetPageCaption(Tab::SnippetTab, snippets.GetPage(), false);
      filled = FillRows(Tab::SnippetTab, snippets.GetPageList(), true);
    } else {
      state_.searchBoxText =
          state_.search.FSearchBoxIsSearching ? state_.search.FSearchWordClipBoard : std::u16string();
      view_.SetSearchBoxText(state_.searchBoxText);
      StyleTabs(Tab::ClipBoardTab);
      IMainScreenList& list = CurrentClipBoardList();
      state_.FLblInfo.caption = GetPageCaption(Tab::ClipBoardTab, list.GetPage(), false);
      filled = FillRows(Tab::ClipBoardTab, list.GetPageList(), true);
    }

    // The window ends under the last row shown.
    if (filled > 0) {
      state_.panelHeight = layout_.rows[static_cast<std::size_t>(filled - 1)].Bottom();
    } else if (settings_.MainScreenTabHide->BooleanValue && !layout_.rows.empty()) {
      // Without tabs an empty list would leave nothing to show: say so in a row.
      FillRows(Tab::ClipBoardTab, history_.GetNoneDataPageList(), false);
      state_.panelHeight = layout_.rows.front().Bottom();
    } else {
      state_.panelHeight = layout_.line2.Bottom();
    }
    ScreenRect bounds = view_.WindowBounds();
    bounds.height = state_.panelHeight + 2 * layout_.border;
    view_.SetWindowBounds(bounds);

    if (placeAtPointer && PlaceAtPointer() == PlaceResult::ShownByNestedRender) return;

    if (settings_.MainScreenHiddenRedisplay->BooleanValue && !placeAtPointer) {
      const ScreenRect now = view_.WindowBounds();
      const ScreenRect moved = KeepAboveMonitorBottom(now, view_.MonitorNearestWindow().bounds);
      if (!(moved == now)) view_.SetWindowBounds(moved);
    }
    if (settings_.MainScreenCaretPos->BooleanValue && placeAtPointer) {
      const ScreenRect now = view_.WindowBounds();
      const ScreenRect clamped = ClampIntoMonitor(now, view_.MonitorNearestPoint({now.left, now.top}).bounds);
      if (!(clamped == now)) view_.SetWindowBounds(clamped);
    }

    state_.SelectRow(-1);
    if (settings_.FocusToFirstOnDisp->BooleanValue) state_.SelectRow(0);
    view_.Repaint(state_);
    view_.ShowWindow(!state_.alwaysDisplay);
  } catch (const ZelvarError& error) {
    ShowExceptionError(platform_, error);
  }
}

ScreenPoint MainScreenPresenter::GetMainScreenPoint() {
  ScreenPoint p = view_.CursorPos();
  if (settings_.MainScreenFixedPos->BooleanValue)
    p = {settings_.MainScreenFixedPosX->IntValue, settings_.MainScreenFixedPosY->IntValue};
  if (settings_.MainScreenCaretPos->BooleanValue) {
    if (const auto caret = seams_.paste->CaretPoint()) p = *caret;
  }
  return p;
}

MainScreenPresenter::PlaceResult MainScreenPresenter::PlaceAtPointer() {
  const ScreenPoint p = GetMainScreenPoint();
  const MonitorInfo monitor = view_.MonitorNearestPoint(p);
  const int dpiBefore = state_.FNewDpi;

  // A screen laid out for another DPI would show at its old size on the new
  // monitor for a moment: it travels at size 0 and is laid out on arrival.
  std::optional<ScreenRect> remembered;
  if (monitor.dpi != state_.FNewDpi) {
    const ScreenRect now = view_.WindowBounds();
    remembered = now;
    view_.SetWindowBounds({now.left, now.top, 0, 0});
  }

  MoveBesidePoint(p, monitor);
  if (state_.FNewDpi != dpiBefore) {
    // The move met the new DPI, and its nested render has shown the screen at
    // the new size: place that size once more.
    MoveBesidePoint(p, monitor);
    return PlaceResult::ShownByNestedRender;
  }
  const ScreenRect now = view_.WindowBounds();
  if (remembered && now.width == 0) view_.SetWindowBounds({now.left, now.top, remembered->width, remembered->height});
  return PlaceResult::Placed;
}

void MainScreenPresenter::MoveBesidePoint(ScreenPoint p, const MonitorInfo& monitor) {
  state_.FNeedDpiUpdateWindow = true;
  ScreenRect now = view_.WindowBounds();
  view_.SetWindowBounds({LeftBesidePoint(p, monitor.bounds, now.width), now.top, now.width, now.height});
  now = view_.WindowBounds();
  const int heightNow = view_.MonitorNearestWindow().bounds.height;
  view_.SetWindowBounds(
      {now.left, TopBesidePoint(p, monitor.bounds.top, heightNow, now.height), now.width, now.height});
  state_.FNeedDpiUpdateWindow = false;
}

void MainScreenPresenter::OnDpiChanged(int newDpi, const ScreenRect& suggested) {
  const HandlerDepthScope handler(handlerDepth_);
  view_.SetWindowBounds(suggested);
  LayoutMainScreen(newDpi);
  if (view_.IsShowing() || state_.FNeedDpiUpdateWindow) RefreshMainScreen();
  state_.FNeedDpiUpdateWindow = false;
}

bool MainScreenPresenter::CanShowMainScreen(bool bringForward, bool reShowFlag) {
  const std::optional<OpenDialogKind> dialog = seams_.dialogs->ShowingDialog();
  if (!dialog) {
    // A confirmation is open over the screen: bring the screen back up, but
    // do not render it anew.
    if (!reShowFlag && bringForward) view_.ShowWindow(true);
    return reShowFlag;
  }
  if (bringForward) {
    view_.BringToForeground();
    if (*dialog == OpenDialogKind::Edit || *dialog == OpenDialogKind::Search) view_.ShowWindow(false);
    seams_.dialogs->BringDialogToFront();
  }
  return false;
}

void MainScreenPresenter::ClearSearchAll(bool disableBox) {
  if (!state_.searchBoxText.empty()) {
    state_.searchBoxText.clear();
    view_.SetSearchBoxText(u"");
  }
  if (disableBox) SetSearchBoxEnabled(false);
  history_.ClearSearch();
  state_.search = MainScreenSearchState{};
  seams_.snippets->ClearSearch();
}

void MainScreenPresenter::SetSearchBoxEnabled(bool enabled) {
  if (!state_.searchBoxShown) return;
  state_.searchBoxEnabled = enabled;
  view_.SetSearchBoxEnabled(enabled);
  platform_.Messages().ProcessPendingMessages();
}

void MainScreenPresenter::ShowMainScreen(TypeMainScreenTabType tab, bool keepSnippetPage) {
  try {
    if (!CanShowMainScreen(true, state_.FMainScreenReShowFlg)) return;

    const auto resetClipBoardPages = [this] {
      history_.SetPage(1);
      seams_.fifoLifo->SetPage(1);
    };
    const auto resetSnippetPage = [this, keepSnippetPage] {
      if (!keepSnippetPage) seams_.snippets->SetPage(1);
    };
    if (!settings_.KeepLastTabPage->BooleanValue) {
      resetClipBoardPages();
      resetSnippetPage();
    } else if (!settings_.KeepLastPageAnotherTab->BooleanValue) {
      if (state_.FSelectedTab == Tab::SnippetTab) {
        resetClipBoardPages();
      } else {
        resetSnippetPage();
      }
    }

    ClearSearchAll(false);
    switch (settings_.SearchBoxStateOnDisp->IntValue) {
      case 2:
        if (state_.searchBoxEnabled) SetSearchBoxEnabled(false);
        break;
      case 3:
        if (!state_.searchBoxEnabled) SetSearchBoxEnabled(true);
        break;
      default:
        break;
    }
    // Switching the box processes messages: the program may have begun to end in them.
    if (ProgramEnding()) return;
    RenderMainScreen(tab, true);
  } catch (const ZelvarError& error) {
    ShowExceptionError(platform_, error);
  }
}

void MainScreenPresenter::ShowMainScreenTab(bool isMainTab) {
  const bool snippetMain = settings_.MainTabToSnippet->BooleanValue;
  ShowMainScreen(isMainTab == snippetMain ? Tab::SnippetTab : Tab::ClipBoardTab, false);
}

void MainScreenPresenter::HideMainScreen() {
  seams_.tooltips->Hide();
  view_.HideWindow();
  if (settings_.MainScreenShadow->BooleanValue) seams_.paste->RestoreForegroundWindow();
}

void MainScreenPresenter::HideMainScreenUnlessAlwaysDisplay() {
  if (!state_.alwaysDisplay) HideMainScreen();
}

void MainScreenPresenter::OnDeactivate() {
  const HandlerDepthScope handler(handlerDepth_);
  HideMainScreenUnlessAlwaysDisplay();
  state_.FNextWinFlg = 0;
}

void MainScreenPresenter::PrevPage() {
  try {
    IMainScreenList& list = CurrentList();
    if (!view_.IsShowing()) return;
    const int page = list.GetPage();
    const int pages = list.GetNumberOfPages();
    if (page >= 2) {
      list.SetPage(page - 1);
    } else if (settings_.LoopSwitchPages->BooleanValue && pages >= 1) {
      list.SetPage(pages);
    } else {
      return;
    }
    RefreshMainScreen();
  } catch (const ZelvarError& error) {
    ShowExceptionError(platform_, error);
  }
}

void MainScreenPresenter::NextPage() {
  try {
    IMainScreenList& list = CurrentList();
    if (!view_.IsShowing()) return;
    const int page = list.GetPage();
    const int pages = list.GetNumberOfPages();
    if (page < pages) {
      list.SetPage(page + 1);
    } else if (settings_.LoopSwitchPages->BooleanValue && pages >= 1) {
      list.SetPage(1);
    } else {
      return;
    }
    RefreshMainScreen();
  } catch (const ZelvarError& error) {
    ShowExceptionError(platform_, error);
  }
}

void MainScreenPresenter::ToggleAlwaysDisplay() {
  if (state_.alwaysDisplay) {
    state_.alwaysDisplay = false;
    state_.frameColor = state_.colors.frame;
    view_.Repaint(state_);
    HideMainScreen();
    return;
  }
  if (!CanShowMainScreen(false, state_.FMainScreenReShowFlg)) return;
  state_.alwaysDisplay = true;
  state_.frameColor = state_.colors.alwaysDisplayFrame;
  view_.Repaint(state_);
  if (!view_.IsShowing()) ShowMainScreenTab(true);
}

void MainScreenPresenter::SelectRow(int row) {
  state_.SelectRow(row);
  view_.Repaint(state_);
}

// ---- Input ------------------------------------------------------------------------

MainScreenInputState MainScreenPresenter::InputState() {
  MainScreenInputState s;
  s.showing = view_.IsShowing();
  s.tab = state_.FSelectedTab;
  s.mode = CurrentMode();
  IMainScreenList& list = CurrentList();
  s.itemsOnPage = std::max(0, list.GetNumberOfItemsOnPage());
  s.listCount = list.GetCountOrSearchCount();
  s.selectedRow = state_.GetSelectedRowIndex();
  s.alwaysDisplay = state_.alwaysDisplay;
  s.searchBoxEnabled = state_.searchBoxEnabled;
  s.alwaysDisplayEntryEnabled = seams_.menus->IsAlwaysDisplayEntryEnabled();
  s.opacity = state_.opacity;
  return s;
}

void MainScreenPresenter::ShowKeyboardTooltip(int row) {
  if (settings_.TooltipsNotShowKeyboard->BooleanValue) return;
  seams_.tooltips->SetEnabled(true);
  seams_.tooltips->ShowForRow(row, false);
}

void MainScreenPresenter::ChooseRow(int index, ShiftState shift, bool byMouse) {
  const bool toPaste = CurrentList().ToClipBoard(index);
  // Putting the text on the clipboard may wait for it, processing messages.
  if (ProgramEnding()) return;
  if (byMouse) {
    HideMainScreenUnlessAlwaysDisplay();  // an always-displayed screen is left as it is
  } else if (state_.alwaysDisplay) {
    RefreshMainScreen();
  } else {
    HideMainScreen();
  }
  if (toPaste) seams_.paste->AutoPasteOnChoose(shift);
}

void MainScreenPresenter::Execute(const ScreenActions& actions) {
  using Kind = ScreenAction::Kind;
  IMainScreenTooltips& tooltips = *seams_.tooltips;
  IMainScreenMenus& menus = *seams_.menus;
  for (const ScreenAction& a : actions) {
    // An action before may have processed messages that began the program's end.
    if (ProgramEnding()) return;
    switch (a.kind) {
      case Kind::HideTooltip:
        tooltips.Hide();
        break;
      case Kind::SetTooltipEnabled:
        tooltips.SetEnabled(a.value != 0);
        break;
      case Kind::ShowRowTooltip:
        if (a.value != 0) {
          tooltips.ShowForRow(a.row, true);
        } else {
          ShowKeyboardTooltip(a.row);
        }
        break;
      case Kind::SelectRow:
        SelectRow(a.row);
        break;
      case Kind::NextPage:
        NextPage();
        break;
      case Kind::PrevPage:
        PrevPage();
        break;
      case Kind::SelectFirstRowIfNone:
        if (state_.GetSelectedRowIndex() == -1) {
          SelectRow(0);
          ShowKeyboardTooltip(0);
        }
        break;
      case Kind::SelectLastRowIfNone:
        if (state_.GetSelectedRowIndex() == -1) {
          const int n = CurrentList().GetNumberOfItemsOnPage();
          if (n > 0) {
            SelectRow(n - 1);
            ShowKeyboardTooltip(n - 1);
          }
        }
        break;
      case Kind::ChooseRow:
        ChooseRow(a.row, a.shift, false);
        break;
      case Kind::ChooseRowByMouse:
        ChooseRow(a.row, a.shift, true);
        break;
      case Kind::Hide:
        HideMainScreen();
        break;
      case Kind::Refresh:
        RefreshMainScreen();
        break;
      case Kind::SwitchTab:
        RenderMainScreen(a.tab, false);
        break;
      case Kind::OpenPageMenu:
        menus.OpenPageMenu(a.tab, a.value != 0);
        break;
      case Kind::OpenItemMenu:
        menus.OpenItemMenu(a.tab, a.row, a.value != 0);
        break;
      case Kind::OpenSnippetGroupMenu:
        menus.OpenSnippetGroupMenu();
        break;
      case Kind::OpenClipBoardHistoryMenu:
        menus.OpenClipBoardHistoryMenu();
        break;
      case Kind::DeleteSelectedItem:
        menus.DeleteSelectedItem();
        break;
      case Kind::OpenSearchDialog:
        menus.OpenSearchDialog(a.tab);
        break;
      case Kind::NewSnippet:
        menus.NewSnippet();
        break;
      case Kind::UndoFifoPaste:
        menus.UndoFifoPaste();
        break;
      case Kind::SetKeyNoBeep:
        state_.FKeyNoBeep = true;
        break;
      case Kind::ToggleSearchBox:
        SetSearchBoxEnabled(!state_.searchBoxEnabled);
        break;
      case Kind::EnableSearchBox:
        SetSearchBoxEnabled(true);
        break;
      case Kind::SetOpacity:
        // For this window only: the next SetSettingsValue restores the setting.
        state_.opacity = a.value;
        view_.SetOpacity(a.value);
        break;
      case Kind::ReleaseCapture:
        view_.ReleaseMouseCapture();
        break;
      case Kind::DragWindow:
        view_.BeginDragMove();
        break;
      case Kind::BringToForeground:
        view_.BringToForeground();
        break;
      case Kind::ProcessMessages:
        platform_.Messages().ProcessPendingMessages();
        break;
      case Kind::ToggleAlwaysDisplay:
        state_.FNextWinFlg = 0;
        ToggleAlwaysDisplay();
        break;
    }
  }
}

void MainScreenPresenter::Guarded(const ScreenActions& actions) {
  try {
    Execute(actions);
  } catch (const ZelvarError& error) {
    ShowExceptionError(platform_, error);
  }
}

bool MainScreenPresenter::OnKeyDown(int virtualKey, ShiftState shift) {
  const HandlerDepthScope handler(handlerDepth_);
  try {
    const KeyDecision decision = input_.KeyDown(virtualKey, shift, InputState());
    Execute(decision.actions);
    return decision.handled;
  } catch (const ZelvarError& error) {
    ShowExceptionError(platform_, error);
    return true;
  }
}

bool MainScreenPresenter::OnDialogKey(int virtualKey) {
  const HandlerDepthScope handler(handlerDepth_);
  try {
    const KeyDecision decision = input_.DialogKey(virtualKey, InputState());
    Execute(decision.actions);
    return decision.handled;
  } catch (const ZelvarError& error) {
    ShowExceptionError(platform_, error);
    return true;
  }
}

void MainScreenPresenter::OnMouseWheel(ShiftState shift, int delta) {
  const HandlerDepthScope handler(handlerDepth_);
  Guarded(input_.MouseWheel(shift, delta, InputState()));
}

void MainScreenPresenter::OnMouseMove(bool leftButtonHeld) {
  const HandlerDepthScope handler(handlerDepth_);
  const bool overTooltip = seams_.tooltips->IsOnMouse();
  Guarded(input_.MouseMove(leftButtonHeld, overTooltip));
}

void MainScreenPresenter::OnRowMouseEnter(int row) {
  const HandlerDepthScope handler(handlerDepth_);
  Guarded(input_.RowMouseEnter(row));
}

void MainScreenPresenter::OnRowMouseDown(int row) {
  const HandlerDepthScope handler(handlerDepth_);
  Guarded(input_.RowMouseDown(row));
}

void MainScreenPresenter::OnRowMouseUp(int row, MouseButton button, ShiftState shift) {
  const HandlerDepthScope handler(handlerDepth_);
  Guarded(input_.RowMouseUp(row, button, shift, InputState()));
}

void MainScreenPresenter::OnTabMouseEnter(TypeMainScreenTabType tab) {
  const HandlerDepthScope handler(handlerDepth_);
  Guarded(input_.TabMouseEnter(tab));
}

void MainScreenPresenter::OnTabMouseDown(TypeMainScreenTabType tab, MouseButton button) {
  const HandlerDepthScope handler(handlerDepth_);
  Guarded(input_.TabMouseDown(tab, button));
}

void MainScreenPresenter::OnTabMouseUp(TypeMainScreenTabType tab, MouseButton button) {
  const HandlerDepthScope handler(handlerDepth_);
  Guarded(input_.TabMouseUp(tab, button));
}

void MainScreenPresenter::OnTabDoubleClick() {
  const HandlerDepthScope handler(handlerDepth_);
  Guarded(input_.TabDoubleClick(InputState()));
}

void MainScreenPresenter::OnInfoMouseDown() {
  const HandlerDepthScope handler(handlerDepth_);
  Guarded(input_.InfoMouseDown());
}

void MainScreenPresenter::OnInfoMouseUp(MouseButton button) {
  const HandlerDepthScope handler(handlerDepth_);
  Guarded(input_.InfoMouseUp(button, InputState()));
}

void MainScreenPresenter::OnPanelMouseDown(MouseButton button, ScreenPoint panelPoint) {
  const HandlerDepthScope handler(handlerDepth_);
  const PartRect& box = layout_.searchBox;
  const bool inBox = state_.searchBoxShown && layout_.searchBoxVisible && panelPoint.x >= box.left &&
                     panelPoint.x < box.Right() && panelPoint.y >= box.top && panelPoint.y < box.Bottom();
  Guarded(input_.PanelMouseDown(button, inBox, InputState()));
}

void MainScreenPresenter::OnSearchBoxMouseDown() {
  const HandlerDepthScope handler(handlerDepth_);
  Guarded(input_.SearchBoxMouseDown(InputState()));
}

}  // namespace zelvar
