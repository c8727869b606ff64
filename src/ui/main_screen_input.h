#pragma once
// What a key, a wheel turn or a mouse event on the main screen does. Every
// event becomes a list of actions, decided here from the event, its
// modifiers, the screen's state and the settings; the presenter carries them
// out in order. Nothing here changes anything, so the whole table of keys and
// buttons can be checked case by case.

#include <string>
#include <vector>

#include "ui/main_screen_model.h"

namespace zelvar {

class TSettingService;

enum class MouseButton { Left, Right, Middle };

struct ScreenAction {
  enum class Kind {
    HideTooltip,
    SetTooltipEnabled,  // value: 1 enabled, 0 disabled
    ShowRowTooltip,     // row; value: 1 placed for the mouse, 0 for the keyboard
    SelectRow,          // row, -1 for none
    NextPage,
    PrevPage,
    SelectFirstRowIfNone,  // and show its keyboard tooltip
    SelectLastRowIfNone,   // when the page has items; and show its keyboard tooltip
    ChooseRow,             // row, shift: put it on the clipboard, hide or refresh, paste
    ChooseRowByMouse,      // row, shift: put it on the clipboard, hide unless always displayed, paste
    Hide,
    Refresh,
    SwitchTab,     // tab: render that tab in place
    OpenPageMenu,  // tab; value: 1 at the pointer, 0 at the tab's centre
    OpenItemMenu,  // tab, row; value: 1 at the pointer, 0 at the row
    OpenSnippetGroupMenu,
    OpenClipBoardHistoryMenu,
    DeleteSelectedItem,
    OpenSearchDialog,  // tab: the snippet search or the history search
    NewSnippet,
    UndoFifoPaste,
    SetKeyNoBeep,
    ToggleSearchBox,
    EnableSearchBox,
    SetOpacity,  // value
    ReleaseCapture,
    DragWindow,  // move the window as if by its caption
    BringToForeground,
    ProcessMessages,
    ToggleAlwaysDisplay,  // after clearing FNextWinFlg
  };

  Kind kind = Kind::HideTooltip;
  int row = -1;
  int value = 0;
  TypeMainScreenTabType tab = TypeMainScreenTabType::None;
  ShiftState shift = 0;

  friend bool operator==(const ScreenAction&, const ScreenAction&) = default;
};

using ScreenActions = std::vector<ScreenAction>;

// The screen as the decisions need it.
struct MainScreenInputState {
  bool showing = true;
  TypeMainScreenTabType tab = TypeMainScreenTabType::ClipBoardTab;
  FifoLifoMode mode = FifoLifoMode::Off;
  int itemsOnPage = 0;  // n: items on the current page of the current tab's list
  int listCount = 0;    // items (or search results) of the current tab's list
  int selectedRow = -1;
  bool alwaysDisplay = false;
  bool searchBoxEnabled = false;
  bool alwaysDisplayEntryEnabled = true;
  int opacity = 255;
};

struct KeyDecision {
  bool handled = false;  // the key is consumed (no beep, no further handling)
  ScreenActions actions;
};

class MainScreenInput {
 public:
  explicit MainScreenInput(const TSettingService& settings) : settings_(settings) {}

  // A key pressed while the screen has the keyboard; the row keys first.
  KeyDecision KeyDown(int virtualKey, ShiftState shift, const MainScreenInputState& state) const;
  // The toolkit's dialog-key notification (Tab would move the focus).
  KeyDecision DialogKey(int virtualKey, const MainScreenInputState& state) const;
  // delta > 0: away from the user ("up").
  ScreenActions MouseWheel(ShiftState shift, int delta, const MainScreenInputState& state) const;
  // Pointer movement over the window or a tab.
  ScreenActions MouseMove(bool leftButtonHeld, bool pointerOverTooltip) const;

  ScreenActions RowMouseEnter(int row) const;
  ScreenActions RowMouseDown(int row) const;
  ScreenActions RowMouseUp(int row, MouseButton button, ShiftState shift, const MainScreenInputState& state) const;

  ScreenActions TabMouseEnter(TypeMainScreenTabType tab) const;
  ScreenActions TabMouseDown(TypeMainScreenTabType tab, MouseButton button) const;
  ScreenActions TabMouseUp(TypeMainScreenTabType tab, MouseButton button) const;
  ScreenActions TabDoubleClick(const MainScreenInputState& state) const;

  // The application name or the page caption.
  ScreenActions InfoMouseDown() const;
  ScreenActions InfoMouseUp(MouseButton button, const MainScreenInputState& state) const;

  // Anywhere on the inner panel; `inSearchBox`: the point lies in the search box's rectangle.
  ScreenActions PanelMouseDown(MouseButton button, bool inSearchBox, const MainScreenInputState& state) const;
  ScreenActions SearchBoxMouseDown(const MainScreenInputState& state) const;

  // The opacity after a Shift + wheel turn.
  static int OpacityAfterWheel(int opacity, bool up);

 private:
  ScreenActions TableKey(int virtualKey, ShiftState shift, const MainScreenInputState& state, bool& handled) const;
  ScreenActions ToggleSearchBoxIfAllowed(const MainScreenInputState& state) const;

  const TSettingService& settings_;
};

}  // namespace zelvar
