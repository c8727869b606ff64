#pragma once
// How a list store gives one of its items a system-wide hotkey. The hotkey
// service implements it with a hidden window per hotkey; tests use a fake.

#include <functional>
#include <memory>

#include "base/error.h"

namespace zelvar {

// One registered hotkey. Destroying it unregisters the hotkey; the item that
// owns it is freed with it, so a firing can never reach a freed item.
class IHotKeyRegistration {
 public:
  virtual ~IHotKeyRegistration() = default;
};

// The system refused a hotkey, usually because another program holds it.
class HotKeyRegistrationError : public ZelvarError {
 public:
  using ZelvarError::ZelvarError;
};

class IHotKeyRegistrar {
 public:
  virtual ~IHotKeyRegistrar() = default;
  // Registers modifiers (kModAlt | kModCtrl | kModShift | kModWin) plus the
  // virtual key under the identifier `id`; `onHotKey` runs on the user-interface
  // thread at every firing while the registration lives. Throws
  // HotKeyRegistrationError when the system refuses.
  virtual std::unique_ptr<IHotKeyRegistration> Register(int id, unsigned modifiers, unsigned virtualKey,
                                                        std::function<void()> onHotKey) = 0;
};

// Without the system's hotkeys nothing can register one: every request is
// refused, as the system refuses a taken combination.
class NoItemHotKeys final : public IHotKeyRegistrar {
 public:
  std::unique_ptr<IHotKeyRegistration> Register(int /*id*/, unsigned /*modifiers*/, unsigned /*virtualKey*/,
                                                std::function<void()> /*onHotKey*/) override {
    throw HotKeyRegistrationError(u"hotkeys are not available");
  }
};

}  // namespace zelvar
