#pragma once
// The four hotkeys of the program itself: the call of the main screen, the
// call of its other tab, and the switches of FIFO and LIFO mode.
//
// The main-screen calls may be a lone modifier (Ctrl, Shift or Alt): then two
// taps within HotKeyTwicePressInterval call the screen, and a third quick tap
// calls it again. While the user has paused the hotkeys, or a remote-desktop
// client is in front (when the option asks for it), a firing passes its
// keystroke on to the application in front and does nothing else.

#include <cstdint>
#include <functional>
#include <memory>

#include "hotkeys/hotkey_registrar.h"
#include "hotkeys/key_sender.h"
#include "hotkeys/win_hotkey.h"
#include "platform/platform.h"

namespace zelvar {

class TSettingService;
class TSettingDto;

struct HotKeyHandlers {
  std::function<void()> onMainTab, onSubTab, onFifo, onLifo;
};

// Identifiers of the four registrations.
inline constexpr unsigned kHotKeyIdMainTab = 3755;
inline constexpr unsigned kHotKeyIdFifo = 3756;
inline constexpr unsigned kHotKeyIdLifo = 3757;
inline constexpr unsigned kHotKeyIdSubTab = 3758;

class THotKeyService {
 public:
  THotKeyService(platform::Platform& platform, TSettingService& settings, IHotKeyRegistrar& registrar,
                 IKeySender& keys);
  THotKeyService(const THotKeyService&) = delete;
  THotKeyService& operator=(const THotKeyService&) = delete;
  ~THotKeyService();

  // Registers the four hotkeys from the settings; true when a setting had to be
  // reset (the caller writes the settings file). One error box per failed
  // hotkey, with its own message.
  bool Init(HotKeyHandlers handlers);
  // Unregisters / registers all four again. StartHotKey tries every one and
  // then throws the first HotKeyRegistrationError, if any.
  void StopHotKey();
  void StartHotKey();
  void Pause();
  void Resume();
  bool IsPaused() const;
  // False while paused, and while a remote-desktop client window is in front
  // when HotKeyDisableUseRemoteDesktop is on.
  bool CanBeUsed();

 private:
  enum class Kind { MainTab, SubTab, Fifo, Lifo };
  bool InitOne(Kind kind, TWinHotKey& hotKey);
  void OnFiring(TWinHotKey& hotKey, Kind kind);
  void TwicePress(const TSettingDto& type, std::uint32_t& lastFiring, const std::function<void()>& handler);
  void Run(const std::function<void()>& handler);

  platform::Platform& platform_;
  TSettingService& settings_;
  IHotKeyRegistrar& registrar_;
  IKeySender& keys_;
  HotKeyHandlers handlers_;
  std::unique_ptr<TWinHotKey> FHotKeyMainTab, FHotKeySubTab, FHotKeyFifo, FHotKeyLifo;
  std::uint32_t FIntervalTwiceMainTab = 0;
  std::uint32_t FIntervalTwiceSubTab = 0;
  bool FPause = false;
};

}  // namespace zelvar
