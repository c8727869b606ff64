// The Win32 hotkey registrar: real RegisterHotKey registrations, hotkey
// messages through the message loop, and the low-level keyboard hook behind
// the single-modifier hotkeys, fed with keys synthesised by SendInput.

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "base/text.h"
#include "hotkeys/hotkey_text.h"
#include "hotkeys/key_sender.h"
#include "platform/win32/callback_guard.h"
#include "platform/win32/hook_thread.h"
#include "platform/win32/hotkey_registrar_win32.h"
#include "platform/win32/key_sender_win32.h"
#include "platform/win32_test_support.h"

namespace zelvar::platform::win32 {
namespace {

using testing::PumpUntil;

HWND WindowOf(int id) {
  return ::FindWindowExW(HWND_MESSAGE, nullptr, L"ZelvarHotKeyWindow", std::to_wstring(id).c_str());
}

// A low-level hook installed before the registrar's: hooks installed later run
// first, so every key this one sees has passed the registrar's hook unswallowed.
class KeySentinel {
 public:
  KeySentinel() { hook_ = ::SetWindowsHookExW(WH_KEYBOARD_LL, &Procedure, ::GetModuleHandleW(nullptr), 0); }
  ~KeySentinel() { ::UnhookWindowsHookEx(hook_); }
  KeySentinel(const KeySentinel&) = delete;
  KeySentinel& operator=(const KeySentinel&) = delete;
  bool installed() const { return hook_ != nullptr; }
  static inline int seen = 0;

 private:
  static LRESULT CALLBACK Procedure(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) ++seen;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  HHOOK hook_;
};

INPUT Key(WORD vk, bool release, ULONG_PTR extra = 0) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
  input.ki.dwExtraInfo = extra;
  return input;
}

TEST(HotKeyRegistrarWin32, ATakenCombinationIsRefusedUntilReleased) {
  HookThread hooks;
  Win32HotKeyRegistrar registrar(hooks);
  auto first = registrar.Register(4101, kModCtrl | kModAlt | kModShift, VK_F11, [] {});
  ASSERT_NE(first, nullptr);
  EXPECT_THROW(registrar.Register(4102, kModCtrl | kModAlt | kModShift, VK_F11, [] {}), HotKeyRegistrationError);
  first.reset();
  EXPECT_NE(registrar.Register(4102, kModCtrl | kModAlt | kModShift, VK_F11, [] {}), nullptr);
}

TEST(HotKeyRegistrarWin32, HotKeyMessageWithItsIdentifierReachesTheCallback) {
  std::u16string failure;
  CallbackErrorReporter errors([&](std::u16string_view text) { failure = text; });
  HookThread hooks;
  Win32HotKeyRegistrar registrar(hooks);
  int fired = 0;
  std::unique_ptr<IHotKeyRegistration> registration;
  registration = registrar.Register(4201, kModCtrl | kModAlt | kModShift, VK_F12, [&] { ++fired; });
  const HWND window = WindowOf(4201);
  ASSERT_NE(window, nullptr);

  ASSERT_TRUE(::PostMessageW(window, WM_HOTKEY, 4299, 0));  // someone else's identifier
  ASSERT_TRUE(::PostMessageW(window, WM_HOTKEY, 4201, 0));
  ASSERT_TRUE(PumpUntil([&] { return fired >= 1; }));
  PumpUntil([] { return true; });
  EXPECT_EQ(fired, 1);

  // A callback may end its own registration (a pass-through does), and its
  // errors are shown instead of unwinding through the system.
  registration = registrar.Register(4202, kModCtrl | kModAlt | kModShift, VK_F10, [&] {
    ++fired;
    registration.reset();
    throw ZelvarError(u"だめ");
  });
  const HWND second = WindowOf(4202);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(::PostMessageW(second, WM_HOTKEY, 4202, 0));
  ASSERT_TRUE(PumpUntil([&] { return fired >= 2; }));
  EXPECT_EQ(registration, nullptr);
  EXPECT_EQ(WindowOf(4202), nullptr);
  EXPECT_EQ(failure, u"だめ");
}

TEST(HotKeyRegistrarWin32, SingleModifierFiresPerTapAndIgnoresOwnKeys) {
  KeySentinel sentinel;
  ASSERT_TRUE(sentinel.installed());
  HookThread hooks;
  Win32HotKeyRegistrar registrar(hooks);
  int ctrlTaps = 0, shiftTaps = 0;
  auto ctrl = registrar.Register(4301, kModCtrl, 0, [&] { ++ctrlTaps; });
  auto shift = registrar.Register(4302, kModShift, 0, [&] { ++shiftTaps; });
  // One owner per modifier, as with any other combination.
  EXPECT_THROW(registrar.Register(4303, kModCtrl, 0, [] {}), HotKeyRegistrationError);

  auto sendAndPass = [&](INPUT* keys, UINT count) {
    const int before = KeySentinel::seen;
    ASSERT_EQ(::SendInput(count, keys, sizeof(INPUT)), count);
    ASSERT_TRUE(PumpUntil([&] { return KeySentinel::seen >= before + static_cast<int>(count); }))
        << "keys swallowed or lost";
    PumpUntil([] { return true; });  // the taps the hook posted are dispatched now
  };

  INPUT twoCtrlTaps[] = {Key(VK_LCONTROL, false), Key(VK_LCONTROL, true), Key(VK_CONTROL, false),
                         Key(VK_CONTROL, true)};
  sendAndPass(twoCtrlTaps, std::size(twoCtrlTaps));
  EXPECT_EQ(ctrlTaps, 2);
  EXPECT_EQ(shiftTaps, 0);

  INPUT ctrlC[] = {Key(VK_CONTROL, false), Key('C', false), Key('C', true), Key(VK_CONTROL, true)};
  sendAndPass(ctrlC, std::size(ctrlC));
  EXPECT_EQ(ctrlTaps, 2);

  // The program's own keystrokes, as the key sender makes them.
  Win32KeySender own;
  const int before = KeySentinel::seen;
  const KeyEvent ownCtrlTap[] = {{kVkControl, own.ScanCodeOf(kVkControl), false, false},
                                 {kVkControl, own.ScanCodeOf(kVkControl), true, false}};
  ASSERT_EQ(own.SendKeys(ownCtrlTap), 2u);
  ASSERT_TRUE(PumpUntil([&] { return KeySentinel::seen >= before + 2; }));
  PumpUntil([] { return true; });
  EXPECT_EQ(ctrlTaps, 2);

  INPUT shiftTap[] = {Key(VK_RSHIFT, false), Key(VK_RSHIFT, true)};
  sendAndPass(shiftTap, std::size(shiftTap));
  EXPECT_EQ(shiftTaps, 1);

  // With the last registration gone, keys still pass and nothing fires.
  ctrl.reset();
  shift.reset();
  sendAndPass(twoCtrlTaps, std::size(twoCtrlTaps));
  EXPECT_EQ(ctrlTaps, 2);
}

}  // namespace
}  // namespace zelvar::platform::win32
