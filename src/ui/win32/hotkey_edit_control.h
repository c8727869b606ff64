#pragma once
// The hotkey entry control on screen: the common-controls hotkey field,
// subclassed so that it also takes the Win key and paints what
// HotKeyEditModel says.
//
// The field never sees the Win key, and neither does the system while the
// control has the focus (the start menu would open): a low-level keyboard hook
// on the program's hook thread, one per process and present only while a
// control has the focus, swallows both Win keys and posts them to that control
// as kWinKeyMessage. Every other key
// goes to the field first; the field's value afterwards is handed to the model.
// Esc never reaches the field: it is the control's key for "no hotkey".

#include <cstdint>
#include <utility>

#include "platform/win32/handles.h"
#include "platform/win32/hook_thread.h"
#include "platform/win32/windows_api.h"
#include "ui/hotkey_edit.h"

namespace zelvar::ui::win32 {

// Posted by the hook to the focused control; wParam = the keyboard message
// (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP) of the Win key.
inline constexpr UINT kWinKeyMessage = 0x7FFF;

class HotKeyEditControl {
 public:
  // Creates the field as a child of `parent`, with a sunken edge; the control
  // owns the window. `hooks` runs the Win-key hook and outlives the control.
  HotKeyEditControl(platform::win32::HookThread& hooks, HWND parent, int id, int x, int y, int width, int height);
  // Takes over a hotkey field that exists already (an item of a dialog
  // template); the window stays its creator's.
  HotKeyEditControl(platform::win32::HookThread& hooks, HWND existingField);
  ~HotKeyEditControl();
  HotKeyEditControl(const HotKeyEditControl&) = delete;
  HotKeyEditControl& operator=(const HotKeyEditControl&) = delete;

  // Null once the window is gone.
  HWND Handle() const { return window_; }
  const HotKeyEditModel& Model() const { return model_; }

  // The hotkey value, with kHotKeyWin when it includes Win.
  std::uint16_t HotKey() const { return model_.HotKey(); }
  // Shows `hotKey`; not reported as a change.
  void SetHotKey(std::uint16_t hotKey);
  // Called whenever the user's input changes HotKey().
  void SetOnChange(HotKeyEditModel::ChangeHandler handler) { model_.SetOnChange(std::move(handler)); }
  // The field's rules for combinations it does not accept (HKCOMB_* flags) and
  // the modifiers (HOTKEYF_* flags) it puts in their place.
  void SetRules(WORD invalidCombinations, WORD replacementModifiers);

 private:
  static LRESULT CALLBACK SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR subclassId, DWORD_PTR self);
  void Subclass();
  void Detach();
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT KeyMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Apply(const HotKeyEditReaction& reaction);
  std::uint16_t FieldValueNow() const;
  HFONT Font() const;
  int LineHeight() const;
  void Paint();
  void Repaint() const;

  platform::win32::HookThread& hooks_;
  HWND window_ = nullptr;  // the field, whether created here or taken over
  HotKeyEditModel model_;
  // The field when this control created it. Last: the window goes before
  // what its messages use.
  platform::win32::OwnedWindow created_;
};

}  // namespace zelvar::ui::win32
