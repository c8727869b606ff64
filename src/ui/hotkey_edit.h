#pragma once
// The hotkey entry control: what it holds, what a key does to it, what it shows.
//
// The control is the platform's hotkey field extended by the Win key. The
// field records a key with Ctrl, Shift and Alt by itself but knows nothing of
// Win; the control takes the Win key away from the system with a keyboard hook
// (so the start menu does not open) and hands its presses and releases here.
// This model keeps what the control adds to the field:
//   - FWinkey: the hotkey includes Win;
//   - FWinkeyPressed: a Win key is down now;
//   - Esc clears everything;
//   - the text the control paints ("Win + Ctrl + A", or "なし").
// The rest of the hotkey (key and Ctrl/Shift/Alt) is whatever the field holds
// after it saw a key; the view passes that value in with every key event,
// together with the modifiers held then. The field takes a key only with the
// modifiers it came with, so until a key comes the held modifiers are what the
// control shows ("Ctrl + Shift + ").

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/messages.h"
#include "hotkeys/hotkey_text.h"

namespace zelvar {

// What the control shows for no hotkey.
inline constexpr std::u16string_view kHotKeyEditNoneText = msg::kHotKeyEditNone;

// The value the platform hotkey field reports and accepts: low byte the
// virtual key, high byte its own modifier flags (not those of a hotkey value).
inline constexpr std::uint16_t kHotKeyFieldShift = 0x0100;
inline constexpr std::uint16_t kHotKeyFieldCtrl = 0x0200;
inline constexpr std::uint16_t kHotKeyFieldAlt = 0x0400;
// An extended-key mark the field may add; a hotkey value has no room for it.
inline constexpr std::uint16_t kHotKeyFieldExtended = 0x0800;

// The hotkey value (Win dropped: the field cannot hold it) and back.
std::uint16_t HotKeyFromFieldValue(std::uint16_t fieldValue);
std::uint16_t HotKeyToFieldValue(std::uint16_t hotKey);

// The keyboard messages the Win-key hook forwards (its wParam).
inline constexpr unsigned kKeyboardKeyDown = 0x0100;
inline constexpr unsigned kKeyboardKeyUp = 0x0101;
inline constexpr unsigned kKeyboardSysKeyDown = 0x0104;
inline constexpr unsigned kKeyboardSysKeyUp = 0x0105;

// What the view must do after an event, besides repainting (which it always does).
struct HotKeyEditReaction {
  // The field must be emptied: the control cleared the hotkey behind its back.
  bool resetField = false;
  // HotKey() differs from before the event; the change handler has been called.
  bool changed = false;
};

class HotKeyEditModel {
 public:
  using ChangeHandler = std::function<void()>;

  static constexpr std::uint8_t kClearKey = 27;  // Esc

  // The hotkey value, with kHotKeyWin when FWinkey.
  std::uint16_t HotKey() const;
  // Fills the control (from the settings): the field takes FieldValue(). The
  // change handler is not called; only the user's input counts as a change.
  void SetHotKey(std::uint16_t hotKey);
  // What the platform field should hold: the hotkey without Win.
  std::uint16_t FieldValue() const { return HotKeyToFieldValue(fieldHotKey_); }

  bool WinKey() const { return FWinkey; }
  bool WinKeyPressed() const { return FWinkeyPressed; }

  // Called whenever the user's input changed HotKey().
  void SetOnChange(ChangeHandler handler) { onChange_ = std::move(handler); }

  // Esc is the control's own key: the field never sees it.
  static bool FieldTakesKey(std::uint8_t virtualKey) { return virtualKey != kClearKey; }

  // A Win key (either) went down or up; `keyboardMessage` is one of the four
  // above, anything else is ignored. Down clears a hotkey that already has a
  // key unless Win was already held (auto-repeat); up drops a Win that never
  // got a key.
  HotKeyEditReaction WinKeyMessage(unsigned keyboardMessage);
  // Any other key, after the field saw it: `heldModifiers` are the Shift, Ctrl
  // and Alt bits (of a hotkey value) held as the key went down or up,
  // `fieldValue` is what the field holds now (ignored for Esc, which the field
  // does not see). Esc clears the hotkey; every other key down, and every key
  // up but Shift, Ctrl and Alt, takes the held state of Win into the hotkey.
  HotKeyEditReaction KeyDown(std::uint8_t virtualKey, std::uint16_t heldModifiers, std::uint16_t fieldValue);
  HotKeyEditReaction KeyUp(std::uint8_t virtualKey, std::uint16_t heldModifiers, std::uint16_t fieldValue);
  // The control lost the focus: its hook is gone, so no Win release will come.
  // Counts as that release; the modifiers are no longer its business either.
  HotKeyEditReaction FocusLost();

  // The text the control paints: the full text of the hotkey (of the held
  // modifiers while there is none) with " + " between the parts and the Win
  // prefix while Win is held; "なし" when there is nothing.
  std::u16string DisplayText(const KeyLayoutNames& layout = {}) const;

 private:
  HotKeyEditReaction Finish(std::uint16_t before, bool resetField);
  HotKeyEditReaction KeyEvent(std::uint8_t virtualKey, std::uint16_t heldModifiers, std::uint16_t fieldValue,
                              bool takesWinState);
  void ReleaseWin();

  std::uint16_t fieldHotKey_ = 0;    // key and Ctrl/Shift/Alt, as a hotkey value
  std::uint16_t heldModifiers_ = 0;  // Shift/Ctrl/Alt held now, as hotkey-value bits
  bool FWinkey = false;
  bool FWinkeyPressed = false;
  ChangeHandler onChange_;
};

}  // namespace zelvar
