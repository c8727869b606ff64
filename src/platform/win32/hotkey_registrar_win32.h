#pragma once
// System-wide hotkeys for the hotkey service and the per-item hotkeys.
//
// A combination with a key, or of several modifiers, is an ordinary
// RegisterHotKey registration on a message-only window of its own. A single
// modifier without a key (Ctrl, Shift or Alt tapped twice) cannot be expressed
// that way: it is watched by a low-level keyboard hook on the hook thread,
// installed while at least one such registration lives. The hook only notes
// taps and posts them to the registration's window; the callback runs from
// the user-interface thread's message loop, never inside the hook, and no key
// is ever swallowed.
//
// Registrations are made and ended on the user-interface thread, whose
// windows receive the hotkeys. What a callback throws stops at the window
// procedure's edge (callback_guard.h).

#include <functional>
#include <memory>

#include "hotkeys/hotkey_registrar.h"
#include "platform/win32/hook_thread.h"

namespace zelvar::platform::win32 {

class Win32HotKeyRegistrar final : public IHotKeyRegistrar {
 public:
  // `hooks` runs the keyboard hook; it outlives the registrar and its registrations.
  explicit Win32HotKeyRegistrar(HookThread& hooks);

  std::unique_ptr<IHotKeyRegistration> Register(int id, unsigned modifiers, unsigned virtualKey,
                                                std::function<void()> onHotKey) override;

 private:
  HookThread& hooks_;
};

}  // namespace zelvar::platform::win32
