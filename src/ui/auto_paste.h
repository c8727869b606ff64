#pragma once
// The paste into the window that was active before the main screen opened:
// the focus goes back to that window, the configured wait passes, and the
// paste keystroke is synthesised. Also the caret lookup that lets the screen
// open beside the text cursor.

#include <cstdint>
#include <optional>
#include <vector>

#include "hotkeys/key_sender.h"
#include "platform/platform.h"
#include "ui/main_screen_model.h"
#include "ui/main_screen_placement.h"
#include "ui/main_screen_presenter.h"

namespace zelvar {

class TSettingService;

// The caret window of the foreground thread and the caret's rectangle in that
// window's client coordinates.
struct CaretInfo {
  platform::WindowHandle window = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The system operations of the paste (named as on Windows).
class IPasteSystem {
 public:
  virtual ~IPasteSystem() = default;
  virtual platform::WindowHandle ForegroundWindow() = 0;
  // False when the system refused to change the foreground window.
  virtual bool SetForegroundWindow(platform::WindowHandle window) = 0;
  virtual platform::WindowHandle NextLowerWindow(platform::WindowHandle window) = 0;  // 0 when none
  virtual bool IsWindowVisible(platform::WindowHandle window) = 0;
  // The caret of the foreground thread; nullopt when the lookup fails or there is no caret window.
  virtual std::optional<CaretInfo> ForegroundCaret() = 0;
  virtual ScreenPoint ClientToScreen(platform::WindowHandle window, ScreenPoint point) = 0;
  virtual void Sleep(std::uint32_t ms) = 0;  // a plain sleep, no message processing
};

// The virtual keys of the paste keystrokes.
namespace paste_vk {
inline constexpr std::uint8_t kShift = 0x10;
inline constexpr std::uint8_t kControl = 0x11;
inline constexpr std::uint8_t kInsert = 0x2D;
inline constexpr std::uint8_t kV = 0x56;
inline constexpr std::uint8_t kLeftShift = 0xA0;
inline constexpr std::uint8_t kRightShift = 0xA1;
inline constexpr std::uint8_t kLeftAlt = 0xA4;
inline constexpr std::uint8_t kRightAlt = 0xA5;
}  // namespace paste_vk

class TAutoPaste final : public IMainScreenPaste {
 public:
  // mainScreen: the main screen's window; application: the program's hidden
  // top-level application window. state: the screen's state (FNextWinFlg and
  // FCaretFlg live there); view: for the window's top-left corner and whether
  // its search box has the focus.
  TAutoPaste(TSettingService& settings, IPasteSystem& system, IKeySender& keys, IMainScreenView& view,
             MainScreenState& state, platform::WindowHandle mainScreen, platform::WindowHandle application);
  TAutoPaste(const TAutoPaste&) = delete;
  TAutoPaste& operator=(const TAutoPaste&) = delete;

  // After a row was chosen with the keyboard or the mouse; shift is the state
  // of that key or button event. Alt held can invert AutoPaste.
  void AutoPasteOnChoose(ShiftState shift) override;
  // After any other action that put a text on the clipboard for the user.
  void AutoPasteIfEnabled();
  // The paste itself; keysFlag false: the choice was made with Alt held, which
  // must be released first or the target would see Alt+Ctrl+V. The keys go in
  // one piece, and only when the window given the focus (or, when nothing was
  // in front, the one the system brought forward) is in front after the wait;
  // otherwise nothing is pasted.
  void SendPasteKeys(bool keysFlag);
  // Gives the focus back to the window the user worked in.
  void RestoreForegroundWindow() override;
  // The caret point in desktop coordinates, offsets added; nullopt when
  // GetCaretPoint finds none.
  std::optional<ScreenPoint> CaretPoint() override;
  // True with the caret point. While the main screen itself is in front there
  // is no caret to find: false, and when the last placement used the caret the
  // point is set to the screen's own top-left corner.
  bool GetCaretPoint(ScreenPoint& point);

 private:
  // The window given the focus, which the paste is for; 0 when nothing was
  // in front, so the window the system brings to the front is; nullopt when
  // there was no window to give the focus to, or the system refused.
  std::optional<platform::WindowHandle> RestoreForeground();
  void AppendPasteKeystroke(std::vector<KeyEvent>& keystroke);

  TSettingService& settings_;
  IPasteSystem& system_;
  IKeySender& keys_;
  IMainScreenView& view_;
  MainScreenState& state_;
  const platform::WindowHandle mainScreen_;
  const platform::WindowHandle application_;
};

}  // namespace zelvar
