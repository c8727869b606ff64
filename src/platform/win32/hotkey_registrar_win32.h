#pragma once
// System-wide hotkeys for the hotkey service and the per-item hotkeys.
//
// A combination with a key, or of several modifiers, is an ordinary
// RegisterHotKey registration on a message-only window of its own. A single
// modifier without a key (Ctrl, Shift or Alt tapped twice) cannot be expressed
// that way: it is watched by a low-level keyboard hook, which is installed
// while at least one such registration lives. The hook only notes taps and
// posts them to the registration's window; the callback runs from the message
// loop, never inside the hook, and no key is ever swallowed.

#include <exception>
#include <functional>
#include <memory>

#include "hotkeys/hotkey_registrar.h"

namespace zelvar::platform::win32 {

class Win32HotKeyRegistrar final : public IHotKeyRegistrar {
 public:
  // An exception escaping a hotkey's callback cannot cross the window
  // procedure; it goes to `onError`, or, without one, into an error box.
  explicit Win32HotKeyRegistrar(std::function<void(const std::exception&)> onError = {});

  std::unique_ptr<IHotKeyRegistration> Register(int id, unsigned modifiers, unsigned virtualKey,
                                                std::function<void()> onHotKey) override;

 private:
  std::function<void(const std::exception&)> onError_;
};

}  // namespace zelvar::platform::win32
