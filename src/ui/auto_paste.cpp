#include "ui/auto_paste.h"

#include <algorithm>
#include <vector>

#include "settings/setting_service.h"

namespace zelvar {

TAutoPaste::TAutoPaste(TSettingService& settings, IPasteSystem& system, IKeySender& keys, IMainScreenView& view,
                       MainScreenState& state, platform::WindowHandle mainScreen,
                       platform::WindowHandle application)
    : settings_(settings),
      system_(system),
      keys_(keys),
      view_(view),
      state_(state),
      mainScreen_(mainScreen),
      application_(application) {}

void TAutoPaste::AutoPasteOnChoose(ShiftState shift) {
  bool keysFlag = true;
  if ((shift & kAltKey) != 0 && settings_.AutoPasteAltReverse->BooleanValue) keysFlag = false;
  // With Alt reversing, "paste" and "Alt held" cancel out: a paste happens
  // exactly when the flag agrees with the setting.
  if (keysFlag == settings_.AutoPaste->BooleanValue) SendPasteKeys(keysFlag);
}

void TAutoPaste::AutoPasteIfEnabled() {
  if (settings_.AutoPaste->BooleanValue) SendPasteKeys(true);
}

void TAutoPaste::SendPasteKeys(bool keysFlag) {
  // The keys go to the window given the focus, or nowhere: the text stays on
  // the clipboard either way, as when pasting is off.
  const std::optional<platform::WindowHandle> target = RestoreForeground();
  if (!target) return;
  // The target needs a moment to take the focus before it gets keys; no
  // messages are processed meanwhile, so nothing of ours can take it back.
  system_.Sleep(static_cast<std::uint32_t>(std::max(0, settings_.AutoPasteWait->IntValue)));

  if (settings_.AutoPasteIfCaretPos->BooleanValue) {
    ScreenPoint unused;
    if (!GetCaretPoint(unused)) return;
  }
  // The screen stayed in front with its search box focused: the keys would
  // paste into the box.
  const platform::WindowHandle front = system_.ForegroundWindow();
  if (front == mainScreen_ && view_.SearchBoxHasFocus()) return;
  if (*target != 0) {
    // Another window came to the front during the wait (the user clicked one,
    // a dialog opened): the keys would land in it.
    if (front != *target) return;
  } else if (front == 0 || front == mainScreen_) {
    // The system has put no window of the user's in front.
    return;
  }

  std::vector<KeyEvent> keystroke;
  if (!keysFlag && !settings_.AutoPasteNotSendAlt->BooleanValue) {
    keystroke.push_back({paste_vk::kRightAlt, 0, true, false});
    keystroke.push_back({paste_vk::kLeftAlt, 0, true, false});
  }
  // A Shift still held from choosing a row with "S" would turn Ctrl+V into
  // Ctrl+Shift+V.
  keystroke.push_back({paste_vk::kRightShift, 0, true, false});
  keystroke.push_back({paste_vk::kLeftShift, 0, true, false});
  AppendPasteKeystroke(keystroke);
  SendKeystroke(keys_, keystroke);
}

void TAutoPaste::AppendPasteKeystroke(std::vector<KeyEvent>& keystroke) {
  if (settings_.AutoPasteSendKey->IntValue == 1) {
    // Shift+Insert: programs that read scan codes see a real keystroke.
    const std::uint16_t shiftScan = keys_.ScanCodeOf(paste_vk::kShift);
    const std::uint16_t insertScan = keys_.ScanCodeOf(paste_vk::kInsert);
    keystroke.push_back({paste_vk::kShift, shiftScan, false, true});
    keystroke.push_back({paste_vk::kInsert, insertScan, false, true});
    keystroke.push_back({paste_vk::kInsert, insertScan, true, true});
    keystroke.push_back({paste_vk::kShift, shiftScan, true, true});
    return;
  }
  keystroke.push_back({paste_vk::kControl, 0, false, false});
  keystroke.push_back({paste_vk::kV, 0, false, false});
  keystroke.push_back({paste_vk::kV, 0, true, false});
  keystroke.push_back({paste_vk::kControl, 0, true, false});
}

void TAutoPaste::RestoreForegroundWindow() { RestoreForeground(); }

std::optional<platform::WindowHandle> TAutoPaste::RestoreForeground() {
  platform::WindowHandle w = system_.ForegroundWindow();
  if (w == mainScreen_) {
    // The window below our own application window is the one that was active
    // before the screen opened.
    w = system_.NextLowerWindow(application_);
  } else if (!settings_.MainScreenShadow->BooleanValue && state_.FNextWinFlg != 0) {
    // Opened from the notification-area icon: the click made the task bar
    // the foreground window, so the foreground tells nothing.
    state_.FNextWinFlg = 0;
    w = system_.NextLowerWindow(application_);
  } else if (w == 0) {
    // Nothing in front: the screen has just hidden, and the system is still
    // bringing forward the window that was active before it, the user's.
    return platform::WindowHandle{0};
  }
  while (w != 0 && !system_.IsWindowVisible(w)) w = system_.NextLowerWindow(w);
  if (w == 0 || !system_.SetForegroundWindow(w)) return std::nullopt;
  return w;
}

std::optional<ScreenPoint> TAutoPaste::CaretPoint() {
  ScreenPoint point;
  if (!GetCaretPoint(point)) return std::nullopt;
  return point;
}

bool TAutoPaste::GetCaretPoint(ScreenPoint& point) {
  if (system_.ForegroundWindow() == mainScreen_) {
    if (state_.FCaretFlg) {
      const ScreenRect bounds = view_.WindowBounds();
      point = {bounds.left, bounds.top};
    }
    return false;
  }
  const std::optional<CaretInfo> caret = system_.ForegroundCaret();
  if (!caret || caret->window == 0) {
    state_.FCaretFlg = false;
    return false;
  }
  // The caret's left edge at its vertical middle.
  const ScreenPoint client{caret->left, caret->top + (caret->bottom - caret->top) / 2};
  const ScreenPoint screen = system_.ClientToScreen(caret->window, client);
  point = {screen.x + settings_.MainScreenCaretPosX->IntValue, screen.y + settings_.MainScreenCaretPosY->IntValue};
  state_.FCaretFlg = true;
  return true;
}

}  // namespace zelvar
