#pragma once
// One system-wide hotkey: modifiers (kModAlt | kModCtrl | kModShift | kModWin)
// plus a virtual key, registered through the registrar under a fixed
// identifier. With a key of 0 the modifiers alone are the hotkey; one modifier
// alone fires on each tap of it (see ModifierTaps).
//
// The object lives longer than its registration: it is created inert, SetHotKey
// registers it, DelHotKey / RegHotKey take it off and put it back (while a
// hotkey entry field has the focus, and around KeyEvnt).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "hotkeys/hotkey_registrar.h"
#include "hotkeys/key_sender.h"

namespace zelvar {

// The keystroke of a hotkey as the user would type it: the modifiers down,
// the key pressed and released (none when vKey is 0), the modifiers up.
std::vector<KeyEvent> HotKeyKeystroke(IKeySender& keys, unsigned control, unsigned vKey);

class TWinHotKey {
 public:
  // `hotKeyCode` is the identifier of the registration. With `flg` set, every
  // firing first passes the keystroke on to the application in front (through
  // `keys`, which must then be given).
  TWinHotKey(IHotKeyRegistrar& registrar, unsigned hotKeyCode, bool flg = false, IKeySender* keys = nullptr);
  TWinHotKey(const TWinHotKey&) = delete;
  TWinHotKey& operator=(const TWinHotKey&) = delete;
  ~TWinHotKey() = default;  // the registration unregisters itself

  // Stores the combination and registers it (RegHotKey).
  void SetHotKey(unsigned control, unsigned vKey);
  // Registers the stored combination; nothing when both parts are 0 (the hotkey
  // is off). Throws HotKeyRegistrationError "ホットキーの登録に失敗しました"
  // when the registration fails for any reason, leaving the hotkey unregistered.
  void RegHotKey();
  // Unregisters; harmless when not registered.
  void DelHotKey();
  // Passes the keystroke to the application in front: the hotkey is taken off so
  // the system does not catch its own keystroke, the modifiers go down, the key
  // is pressed and released, the modifiers go up, and the hotkey is put back
  // (throws as RegHotKey when that fails).
  void KeyEvnt(IKeySender& keys);

  unsigned HotKeyCode() const { return FHotKeyCode; }
  unsigned Control() const { return FControl; }
  unsigned VKey() const { return FVKey; }
  bool IsRegistered() const { return registration_ != nullptr; }

  // When false, firings are dropped.
  bool FEnabled = true;
  // Called at each firing with this object.
  std::function<void(TWinHotKey&)> FOnHotKey;

 private:
  void Fire();

  IHotKeyRegistrar& registrar_;
  IKeySender* keys_;
  unsigned FHotKeyCode;
  bool FHotKeyFlg;
  unsigned FControl = 0;
  unsigned FVKey = 0;
  std::unique_ptr<IHotKeyRegistration> registration_;
};

}  // namespace zelvar
