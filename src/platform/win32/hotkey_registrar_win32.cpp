#include "platform/win32/hotkey_registrar_win32.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hotkeys/hotkey_text.h"
#include "hotkeys/key_sender.h"
#include "hotkeys/modifier_taps.h"
#include "platform/win32/callback_guard.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_error.h"

namespace zelvar::platform::win32 {
namespace {

constexpr wchar_t kHotKeyWindowClass[] = L"ZelvarHotKeyWindow";
// Posted by the keyboard hook to the window of a single-modifier registration.
constexpr UINT kModifierTapMessage = WM_APP + 0x4B;

// The part every registration shares: a message-only window that carries the
// registration and runs the callback.
class HotKeyWindow : public IHotKeyRegistration, private IWindowMessages {
 public:
  HotKeyWindow(int id, std::function<void()> onHotKey) : id_(id), onHotKey_(std::move(onHotKey)) {
    EnsureWindowClass(kHotKeyWindowClass);
    // Named after the identifier, so a test (or a person with a window spy)
    // can find the window of one hotkey.
    const std::wstring name = std::to_wstring(id);
    window_.Create({.className = kHotKeyWindowClass, .title = name.c_str(), .parent = HWND_MESSAGE}, this);
  }
  HotKeyWindow(const HotKeyWindow&) = delete;
  HotKeyWindow& operator=(const HotKeyWindow&) = delete;

  HWND window() const { return window_.get(); }
  int id() const { return id_; }

  // The callback may end this registration (a pass-through takes the hotkey
  // off and registers a new one): nothing of `this` is touched after it.
  void Fire() {
    const auto onHotKey = onHotKey_;
    onHotKey();
  }

 private:
  // What the hotkey's action throws ends at the window procedure's edge, shown as an error box.
  LRESULT OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_HOTKEY) {
      if (static_cast<int>(wParam) == id_) Fire();
      return 0;
    }
    if (message == kModifierTapMessage) {
      Fire();
      return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

  int id_;
  std::function<void()> onHotKey_;
  // Last: the window goes before what its messages use.
  OwnedWindow window_;
};

class SystemHotKey final : public HotKeyWindow {
 public:
  SystemHotKey(int id, unsigned modifiers, unsigned virtualKey, std::function<void()> onHotKey)
      : HotKeyWindow(id, std::move(onHotKey)) {
    if (!::RegisterHotKey(window(), id, modifiers, virtualKey)) {
      throw HotKeyRegistrationError(SystemMessage(::GetLastError()));
    }
  }
  ~SystemHotKey() override { ::UnregisterHotKey(window(), id()); }
  SystemHotKey(const SystemHotKey&) = delete;
  SystemHotKey& operator=(const SystemHotKey&) = delete;
};

// The low-level keyboard hook and what it watches. One per process: the hook
// procedure gets no context pointer, and a single hook serves every
// single-modifier registration. Only the hook thread touches it: the hook runs
// there, and registrations change it through HookThread::Run.
struct TapWatch {
  UniqueHook hook;
  ModifierTaps taps;
  struct Target {
    std::uint8_t modifier;  // kVkShift, kVkControl or kVkMenu
    HWND window;
  };
  std::vector<Target> targets;
};

TapWatch& Watch() {
  static TapWatch watch;
  return watch;
}

LRESULT CALLBACK LowLevelKeyboardProcedure(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    GuardCallback(0, [&] {
      const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
      const bool up = wParam == WM_KEYUP || wParam == WM_SYSKEYUP;
      const bool own = key->dwExtraInfo == kOwnKeyInputMarker;
      auto& watch = Watch();
      if (const auto tap = watch.taps.OnKey(static_cast<std::uint8_t>(key->vkCode & 0xFF), up, own); tap != 0) {
        for (const auto& target : watch.targets)
          if (target.modifier == tap) ::PostMessageW(target.window, kModifierTapMessage, 0, 0);
      }
      return 0;
    });
  }
  // Every key goes on: the hook only listens.
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

std::uint8_t ModifierKeyOf(unsigned modifiers) {
  switch (modifiers) {
    case kModCtrl:
      return kVkControl;
    case kModShift:
      return kVkShift;
    case kModAlt:
      return kVkMenu;
    default:
      return 0;
  }
}

class ModifierTapHotKey final : public HotKeyWindow {
 public:
  // The window is this thread's (the user-interface thread's): the taps the
  // hook thread posts to it run the callback here.
  ModifierTapHotKey(HookThread& hooks, int id, std::uint8_t modifier, std::function<void()> onHotKey)
      : HotKeyWindow(id, std::move(onHotKey)), hooks_(hooks) {
    hooks_.Run([&] {
      auto& watch = Watch();
      // Like a taken combination: two owners of one modifier's taps would both act.
      const bool taken = std::any_of(watch.targets.begin(), watch.targets.end(),
                                     [&](const TapWatch::Target& t) { return t.modifier == modifier; });
      if (taken) throw HotKeyRegistrationError(SystemMessage(ERROR_HOTKEY_ALREADY_REGISTERED));
      if (!watch.hook) {
        watch.hook.reset(
            ::SetWindowsHookExW(WH_KEYBOARD_LL, &LowLevelKeyboardProcedure, ::GetModuleHandleW(nullptr), 0));
        if (!watch.hook) throw HotKeyRegistrationError(SystemMessage(::GetLastError()));
        // Keys released while nobody watched would otherwise stay "down".
        watch.taps.Reset();
      }
      watch.targets.push_back({modifier, window()});
    });
  }
  ~ModifierTapHotKey() override {
    const HWND own = window();
    try {
      hooks_.Run([own] {
        auto& watch = Watch();
        std::erase_if(watch.targets, [own](const TapWatch::Target& t) { return t.window == own; });
        if (watch.targets.empty()) watch.hook.reset();
      });
    } catch (...) {
      // Nothing in the call throws; a destructor must not either.
    }
  }
  ModifierTapHotKey(const ModifierTapHotKey&) = delete;
  ModifierTapHotKey& operator=(const ModifierTapHotKey&) = delete;

 private:
  HookThread& hooks_;
};

}  // namespace

Win32HotKeyRegistrar::Win32HotKeyRegistrar(HookThread& hooks) : hooks_(hooks) {}

std::unique_ptr<IHotKeyRegistration> Win32HotKeyRegistrar::Register(int id, unsigned modifiers, unsigned virtualKey,
                                                                    std::function<void()> onHotKey) {
  if (virtualKey == 0) {
    if (const auto modifier = ModifierKeyOf(modifiers); modifier != 0)
      return std::make_unique<ModifierTapHotKey>(hooks_, id, modifier, std::move(onHotKey));
  }
  return std::make_unique<SystemHotKey>(id, modifiers, virtualKey, std::move(onHotKey));
}

}  // namespace zelvar::platform::win32
