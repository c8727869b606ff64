#pragma once
// The main screen's presenter: opening, rendering, placing, paging and hiding
// the pop-up list, and carrying out what the input decisions ask for. It owns
// the screen's state and layout; the view it drives only creates the window
// and its controls, forwards events here and paints what the state says.
//
// The screen shows lists through IMainScreenList. The history is always
// there; the snippet store, the paste queue, the tooltips, the menus with the
// item actions, the paste into the target window and the dialogs are reached
// through the seams of main_screen_seams.h, each a do-nothing part until the
// part that provides it is plugged in. Whether the clipboard tab shows the
// queue is the run state's FIFO/LIFO mode.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/run_state.h"
#include "data/main_data_dto.h"
#include "platform/platform.h"
#include "ui/handler_depth.h"
#include "ui/main_screen_input.h"
#include "ui/main_screen_layout.h"
#include "ui/main_screen_model.h"
#include "ui/main_screen_placement.h"
#include "ui/main_screen_seams.h"

namespace zelvar {

class TSettingService;
class TClipBoardHistoryService;

// ---- The history as the screen sees it ----------------------------------------

class HistoryScreenList final : public IMainScreenList {
 public:
  explicit HistoryScreenList(TClipBoardHistoryService& history) : history_(history) {}
  int GetPage() override;
  void SetPage(int page) override;
  const ItemRefs& GetPageList() override;
  int GetNumberOfPages() override;
  int GetNumberOfItemsOnPage() override;
  int GetFirstNumberOfPage(int page) override;
  int GetLastNumberOfPage(int page) override;
  int GetCountOrSearchCount() override;
  bool IsSearching() override;
  void ClearSearch() override;
  bool ToClipBoard(int indexPerPage) override;

 private:
  TClipBoardHistoryService& history_;
};

// ---- The view -----------------------------------------------------------------

// The window as the presenter drives it. Coordinates are desktop pixels.
class IMainScreenView {
 public:
  virtual ~IMainScreenView() = default;

  virtual ScreenPoint CursorPos() = 0;
  // The monitor nearest to a point or to the window; all zero when none.
  virtual MonitorInfo MonitorNearestPoint(ScreenPoint point) = 0;
  virtual MonitorInfo MonitorNearestWindow() = 0;
  // The pixels per inch every font is drawn at.
  virtual int SystemPixelsPerInch() = 0;

  virtual ScreenRect WindowBounds() = 0;
  // Moves and sizes the window without activating it or changing its
  // stacking. When the move takes the window to a monitor of another DPI, the
  // system reports the change before this returns, and the view must pass it
  // to MainScreenPresenter::OnDpiChanged then (a nested render follows).
  virtual void SetWindowBounds(const ScreenRect& bounds) = 0;
  virtual bool IsShowing() = 0;
  // Shows the window if hidden and makes it topmost; makes it the foreground
  // window when asked. The window never takes a task-bar button.
  virtual void ShowWindow(bool makeForeground) = 0;
  virtual void HideWindow() = 0;
  virtual void BringToForeground() = 0;
  virtual void SetOpacity(int alpha) = 0;

  // Positions, sizes and fonts of every part, after each layout.
  virtual void ApplyLayout(const MainScreenLayout& layout) = 0;
  // Captions, visibility, colours and selection of every label, the panel's
  // height and the frame colour.
  virtual void Repaint(const MainScreenState& state) = 0;

  // The search box: text set without raising its change event; enabled
  // means its colours and the input focus.
  virtual void SetSearchBoxText(std::u16string_view text) = 0;
  virtual void SetSearchBoxEnabled(bool enabled) = 0;
  // Whether the search box has the keyboard focus now.
  virtual bool SearchBoxHasFocus() = 0;

  virtual void ReleaseMouseCapture() = 0;
  // Moves the window with the pointer, as a drag of its caption would.
  virtual void BeginDragMove() = 0;
};

// ---- The presenter -----------------------------------------------------------

// The number of row labels: enough for a page of either tab.
int MainScreenRowCount(const TSettingService& settings);

class MainScreenPresenter {
 public:
  // `settings` must have read all settings. The number of rows and whether
  // the search box exists are fixed here for the run.
  MainScreenPresenter(platform::Platform& platform, TSettingService& settings, TClipBoardHistoryService& history,
                      const RunState& runState, IMainScreenView& view, ITextMeasurer& measurer,
                      MainScreenSeams seams = {});
  MainScreenPresenter(const MainScreenPresenter&) = delete;
  MainScreenPresenter& operator=(const MainScreenPresenter&) = delete;

  // The parts that exist later than the screen are plugged in when they do.
  MainScreenSeams& Seams() { return seams_; }
  // The program's handler depth: every event below counts as a handler in it
  // (null: nothing is counted).
  void SetHandlerDepth(IHandlerDepth* depth) { handlerDepth_ = depth; }
  IHandlerDepth* HandlerDepth() const { return handlerDepth_; }

  // Once the window exists: colours and layout for the DPI of the nearest
  // monitor, then hidden.
  void Start();
  // Colours, opacity, the stores' size limit, the search box disabled, and a
  // new layout; again after every change of the settings.
  void SetSettingsValue();
  // Lays out for a DPI; -1 lays out again for the current one.
  void LayoutMainScreen(int newDpi);

  // tab None keeps the current tab; placeAtPointer: the screen is being opened.
  void RenderMainScreen(TypeMainScreenTabType tab, bool placeAtPointer);
  void RefreshMainScreen() { RenderMainScreen(TypeMainScreenTabType::None, false); }
  void MainScreenShowTabClipBoard() { RenderMainScreen(TypeMainScreenTabType::ClipBoardTab, false); }
  // The search box emptied and disabled, and no list searched any longer.
  void LeaveSearch() { ClearSearchAll(true); }
  void ShowMainScreen(TypeMainScreenTabType tab, bool keepSnippetPage);
  void ShowMainScreenTab(bool isMainTab);
  void HideMainScreen();
  void HideMainScreenUnlessAlwaysDisplay();
  void PrevPage();
  void NextPage();
  bool CanShowMainScreen(bool bringForward, bool reShowFlag);
  bool IsShowing() { return view_.IsShowing(); }
  // The always-display switch: on, the screen stays up after a choice, on
  // Escape and when another program becomes active.
  bool IsAlwaysDisplay() const { return state_.alwaysDisplay; }
  void ToggleAlwaysDisplay();

  std::u16string GetPageCaption(TypeMainScreenTabType tab, int page, bool menuForm);
  int GetSelectedRowIndex() const { return state_.GetSelectedRowIndex(); }
  void SelectRow(int row);

  // ---- Events the view forwards ----
  // Each counts as a handler of the program while it runs, and stops once
  // messages it processed have begun the program's end.
  // The system moved the window to a monitor of another DPI; `suggested` is its proposed rectangle.
  void OnDpiChanged(int newDpi, const ScreenRect& suggested);
  // Another program became active.
  void OnDeactivate();
  // True when the key was consumed.
  bool OnKeyDown(int virtualKey, ShiftState shift);
  bool OnDialogKey(int virtualKey);
  void OnMouseWheel(ShiftState shift, int delta);
  // Pointer movement over the window or a tab label.
  void OnMouseMove(bool leftButtonHeld);
  void OnRowMouseEnter(int row);
  void OnRowMouseDown(int row);
  void OnRowMouseUp(int row, MouseButton button, ShiftState shift);
  void OnTabMouseEnter(TypeMainScreenTabType tab);
  void OnTabMouseDown(TypeMainScreenTabType tab, MouseButton button);
  void OnTabMouseUp(TypeMainScreenTabType tab, MouseButton button);
  void OnTabDoubleClick();
  void OnInfoMouseDown();
  void OnInfoMouseUp(MouseButton button);
  // A button pressed on the inner panel, at a point in the panel's coordinates.
  void OnPanelMouseDown(MouseButton button, ScreenPoint panelPoint);
  void OnSearchBoxMouseDown();

  const MainScreenState& State() const { return state_; }
  // For the parts that own some of the flags (FMainScreenReShowFlg while a
  // confirmation is open, FNextWinFlg for the focus restore).
  MainScreenState& MutableState() { return state_; }
  const MainScreenLayout& Layout() const { return layout_; }
  // The screen as the input decisions see it now.
  MainScreenInputState InputState();

  // Carries out decided actions in order.
  void Execute(const ScreenActions& actions);

 private:
  enum class PlaceResult { Placed, ShownByNestedRender };

  IMainScreenList& CurrentClipBoardList();
  IMainScreenList& CurrentList();
  FifoLifoMode CurrentMode();
  void SetTabCaptions();
  void StyleTabs(TypeMainScreenTabType active);
  int FillRows(TypeMainScreenTabType tab, const ItemRefs& list, bool withTooltips);
  PlaceResult PlaceAtPointer();
  void MoveBesidePoint(ScreenPoint p, const MonitorInfo& monitor);
  ScreenPoint GetMainScreenPoint();
  void ClearSearchAll(bool disableBox);
  void SetSearchBoxEnabled(bool enabled);
  void ChooseRow(int index, ShiftState shift, bool byMouse);
  void ShowKeyboardTooltip(int row);
  void Guarded(const ScreenActions& actions);
  bool ProgramEnding() { return handlerDepth_ != nullptr && handlerDepth_->ProgramEnding(); }

  platform::Platform& platform_;
  TSettingService& settings_;
  TClipBoardHistoryService& history_;
  HistoryScreenList historyList_;
  const RunState& runState_;
  IMainScreenView& view_;
  ITextMeasurer& measurer_;
  MainScreenSeams seams_;
  IHandlerDepth* handlerDepth_ = nullptr;
  MainScreenInput input_;
  const int rowCount_;
  MainScreenState state_;
  MainScreenLayout layout_;
};

}  // namespace zelvar
