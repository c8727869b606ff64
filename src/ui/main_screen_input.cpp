#include "ui/main_screen_input.h"

#include "settings/setting_service.h"

namespace zelvar {
namespace {

using Kind = ScreenAction::Kind;
using Tab = TypeMainScreenTabType;

ScreenAction Do(Kind kind) { return ScreenAction{kind}; }
ScreenAction Select(int row) { return ScreenAction{Kind::SelectRow, row}; }
ScreenAction KeyboardTooltip(int row) { return ScreenAction{Kind::ShowRowTooltip, row, 0}; }
ScreenAction SwitchTo(Tab tab) { return ScreenAction{Kind::SwitchTab, -1, 0, tab}; }
ScreenAction PageMenu(Tab tab, bool atPointer) { return ScreenAction{Kind::OpenPageMenu, -1, atPointer ? 1 : 0, tab}; }

Tab OtherTab(Tab tab) { return tab == Tab::SnippetTab ? Tab::ClipBoardTab : Tab::SnippetTab; }

bool QueueOnClipBoardTab(const MainScreenInputState& state) {
  return state.tab == Tab::ClipBoardTab && state.mode != FifoLifoMode::Off;
}

bool Has(ShiftState shift, ShiftState bit) { return (shift & bit) != 0; }

}  // namespace

int MainScreenInput::OpacityAfterWheel(int opacity, bool up) {
  if (up) return opacity > 244 ? 255 : opacity + 10;
  return opacity <= 100 ? 90 : opacity - 10;
}

KeyDecision MainScreenInput::KeyDown(int virtualKey, ShiftState shift, const MainScreenInputState& state) const {
  if (!state.showing) return {};
  const std::vector<std::u16string> keys = ShortCutKeysInForce(settings_.MainScreenShortCutKey->StringValue);
  const int row = GetShortCutRowNumber(keys, virtualKey, shift);
  if (row >= 1 && row <= state.itemsOnPage) {
    // The queue is pasted in its order only.
    if (QueueOnClipBoardTab(state)) return {true, {}};
    return {true, {ScreenAction{Kind::ChooseRow, row - 1, 0, Tab::None, shift}}};
  }
  KeyDecision decision;
  decision.actions = TableKey(virtualKey, shift, state, decision.handled);
  return decision;
}

ScreenActions MainScreenInput::TableKey(int key, ShiftState shift, const MainScreenInputState& state,
                                        bool& handled) const {
  const int n = state.itemsOnPage;
  const int s = state.selectedRow;
  const bool ctrlShift = Has(shift, kCtrlKey) && Has(shift, kShiftKey);
  handled = true;

  const auto home = [] { return ScreenActions{Do(Kind::HideTooltip), Select(-1)}; };
  const auto end = [n] {
    if (n > 0) return ScreenActions{Select(n - 1), KeyboardTooltip(n - 1)};
    return ScreenActions{Select(-1)};
  };

  switch (key) {
    case vk::kDown: {
      ScreenActions a{Do(Kind::HideTooltip)};
      if (settings_.UpDownKeySwitchPages->BooleanValue && (n < 1 || s == n - 1)) {
        a.push_back(Do(Kind::NextPage));
        a.push_back(Do(Kind::SelectFirstRowIfNone));
      } else if (n > 0) {
        if (s == -1) {
          a.push_back(Select(0));
          a.push_back(KeyboardTooltip(0));
        } else if (s < n - 1) {
          a.push_back(Select(s + 1));
          a.push_back(KeyboardTooltip(s + 1));
        } else {
          a.push_back(Select(-1));  // Down on the last row leaves none selected
        }
      }
      return a;
    }
    case vk::kUp: {
      ScreenActions a{Do(Kind::HideTooltip)};
      if (settings_.UpDownKeySwitchPages->BooleanValue && (n < 1 || s == 0)) {
        a.push_back(Do(Kind::PrevPage));
        a.push_back(Do(Kind::SelectLastRowIfNone));
      } else if (n > 0) {
        if (s == -1) {
          a.push_back(Select(n - 1));
          a.push_back(KeyboardTooltip(n - 1));
        } else if (s > 0) {
          a.push_back(Select(s - 1));
          a.push_back(KeyboardTooltip(s - 1));
        } else {
          a.push_back(Select(-1));
        }
      }
      return a;
    }
    case vk::kEscape:
      return {Do(state.alwaysDisplay ? Kind::Refresh : Kind::Hide)};
    case vk::kReturn:
      if (QueueOnClipBoardTab(state)) return {};
      if (s >= 0 && n > 0) return {ScreenAction{Kind::ChooseRow, s, 0, Tab::None, shift}};
      if (settings_.MainScreenTabHide->BooleanValue) return {Do(Kind::HideTooltip)};
      return {Do(Kind::HideTooltip), PageMenu(state.tab, false)};
    case vk::kLeft:
    case vk::kRight:
      return {Do(Kind::HideTooltip), SwitchTo(OtherTab(state.tab))};
    case vk::kHome:
      return home();
    case vk::kPrior:
      if (settings_.PageUpDownKeySwitchPages->BooleanValue) return {Do(Kind::PrevPage)};
      return home();
    case vk::kEnd:
      return end();
    case vk::kNext:
      if (settings_.PageUpDownKeySwitchPages->BooleanValue) return {Do(Kind::NextPage)};
      return end();
    case vk::kDelete:
      return {Do(Kind::DeleteSelectedItem)};
    case vk::kApps:
    case vk::kF10:
      if (key == vk::kF10 && !Has(shift, kShiftKey)) break;
      if (s >= 0 && n > 0) return {ScreenAction{Kind::OpenItemMenu, s, 0, state.tab}};
      return {Do(Kind::HideTooltip), PageMenu(state.tab, false)};
    case vk::kA + ('F' - 'A'):
      if (!ctrlShift) break;
      return {ScreenAction{Kind::OpenSearchDialog, -1, 0, state.tab}};
    case vk::kA + ('N' - 'A'):
      if (!ctrlShift) break;
      return {Do(Kind::NewSnippet)};
    case vk::kA + ('Z' - 'A'):
      if (!ctrlShift) break;
      return {Do(Kind::UndoFifoPaste)};
    case vk::kTab: {
      ScreenActions a{Do(Kind::SetKeyNoBeep)};
      for (const auto& action : ToggleSearchBoxIfAllowed(state)) a.push_back(action);
      return a;
    }
    case vk::kF1:
      return {};  // help is answered as handled, without help
    default:
      break;
  }
  handled = false;
  return {};
}

ScreenActions MainScreenInput::ToggleSearchBoxIfAllowed(const MainScreenInputState& state) const {
  if (settings_.SearchBoxEnabled->BooleanValue && state.mode == FifoLifoMode::Off) return {Do(Kind::ToggleSearchBox)};
  return {};
}

KeyDecision MainScreenInput::DialogKey(int virtualKey, const MainScreenInputState& state) const {
  // Tab never moves the focus between the screen's controls.
  if (virtualKey != vk::kTab) return {};
  return {true, ToggleSearchBoxIfAllowed(state)};
}

ScreenActions MainScreenInput::MouseWheel(ShiftState shift, int delta, const MainScreenInputState& state) const {
  if (!state.showing || delta == 0) return {};
  const bool up = delta > 0;
  if (Has(shift, kShiftKey)) return {ScreenAction{Kind::SetOpacity, -1, OpacityAfterWheel(state.opacity, up)}};
  if (settings_.MouseWheelLoopSwitchPages->BooleanValue) return {Do(up ? Kind::PrevPage : Kind::NextPage)};
  const Tab mainTab = settings_.MainTabToSnippet->BooleanValue ? Tab::SnippetTab : Tab::ClipBoardTab;
  const Tab subTab = OtherTab(mainTab);
  ScreenActions a{Do(Kind::HideTooltip)};
  if (up && state.tab != mainTab) a.push_back(SwitchTo(mainTab));
  if (!up && state.tab == mainTab) a.push_back(SwitchTo(subTab));
  return a;
}

ScreenActions MainScreenInput::MouseMove(bool leftButtonHeld, bool pointerOverTooltip) const {
  if (pointerOverTooltip) return {Do(Kind::ReleaseCapture), Do(Kind::HideTooltip)};
  if (leftButtonHeld) return {Do(Kind::ReleaseCapture), Do(Kind::DragWindow)};
  return {};
}

ScreenActions MainScreenInput::RowMouseEnter(int row) const {
  ScreenActions a{Select(row), Do(Kind::HideTooltip)};
  if (settings_.TooltipsNotShowMouse->BooleanValue) {
    a.push_back(ScreenAction{Kind::SetTooltipEnabled, -1, 0});
  } else {
    a.push_back(ScreenAction{Kind::SetTooltipEnabled, -1, 1});
    a.push_back(ScreenAction{Kind::ShowRowTooltip, row, 1});
  }
  return a;
}

ScreenActions MainScreenInput::RowMouseDown(int row) const {
  return {Do(Kind::ReleaseCapture), Select(row), Do(Kind::HideTooltip)};
}

ScreenActions MainScreenInput::RowMouseUp(int row, MouseButton button, ShiftState shift,
                                          const MainScreenInputState& state) const {
  switch (button) {
    case MouseButton::Left:
      if (QueueOnClipBoardTab(state) || state.listCount <= 0) return {};
      return {ScreenAction{Kind::ChooseRowByMouse, row, 0, Tab::None, shift}};
    case MouseButton::Right:
      return {Do(Kind::HideTooltip), Select(row), Do(Kind::ProcessMessages),
              ScreenAction{Kind::OpenItemMenu, row, 1, state.tab}};
    case MouseButton::Middle:
      break;
  }
  return {};
}

ScreenActions MainScreenInput::TabMouseEnter(TypeMainScreenTabType tab) const {
  if (settings_.DoNotSwitchTabMouseOver->BooleanValue) return {};
  return {Do(Kind::HideTooltip), SwitchTo(tab)};
}

ScreenActions MainScreenInput::TabMouseDown(TypeMainScreenTabType tab, MouseButton button) const {
  // Switching keeps the capture, so a drag that starts on a tab still moves the window.
  if (settings_.SwitchTabSingleClick->BooleanValue && button != MouseButton::Middle)
    return {SwitchTo(tab), Do(Kind::HideTooltip)};
  return {Do(Kind::ReleaseCapture), Do(Kind::HideTooltip)};
}

ScreenActions MainScreenInput::TabMouseUp(TypeMainScreenTabType tab, MouseButton button) const {
  if (button != MouseButton::Right) return {};
  return {PageMenu(tab, true)};
}

ScreenActions MainScreenInput::TabDoubleClick(const MainScreenInputState& state) const {
  if (!settings_.DblClickAlwaysDisp->BooleanValue || !state.alwaysDisplayEntryEnabled) return {};
  return {Do(Kind::ToggleAlwaysDisplay)};
}

ScreenActions MainScreenInput::InfoMouseDown() const { return {Do(Kind::ReleaseCapture), Do(Kind::HideTooltip)}; }

ScreenActions MainScreenInput::InfoMouseUp(MouseButton button, const MainScreenInputState& state) const {
  if (button != MouseButton::Right) return {};
  if (state.tab == Tab::SnippetTab) return {Do(Kind::OpenSnippetGroupMenu)};
  if (state.mode == FifoLifoMode::Off) return {Do(Kind::OpenClipBoardHistoryMenu)};
  return {};
}

ScreenActions MainScreenInput::PanelMouseDown(MouseButton button, bool inSearchBox,
                                              const MainScreenInputState& state) const {
  if (button != MouseButton::Left || !inSearchBox || state.mode != FifoLifoMode::Off) return {};
  ScreenActions a;
  if (!state.searchBoxEnabled) a.push_back(Do(Kind::EnableSearchBox));
  // The screen never takes activation from a click; typing needs it.
  if (state.alwaysDisplay) a.push_back(Do(Kind::BringToForeground));
  return a;
}

ScreenActions MainScreenInput::SearchBoxMouseDown(const MainScreenInputState& state) const {
  if (state.alwaysDisplay) return {Do(Kind::BringToForeground)};
  return {};
}

}  // namespace zelvar
