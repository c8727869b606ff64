// The program's low-level keyboard hooks answer the system at once, whatever
// the user-interface thread is doing, and what they notice reaches that thread
// once it is free again.

#include "platform/win32/hook_thread.h"

#include <atomic>
#include <chrono>
#include <iterator>
#include <thread>

#include "hotkeys/hotkey_text.h"
#include "platform/win32/hotkey_registrar_win32.h"
#include "platform/win32_test_support.h"

namespace zelvar::platform::win32 {
namespace {

using testing::KeySentinelThread;
using testing::PumpUntil;
using testing::WaitUntil;

INPUT Key(WORD vk, bool release) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
  return input;
}

TEST(HookThreadWin32, ABusyUserInterfaceThreadNeitherHoldsUpNorLosesTheDoublePress) {
  KeySentinelThread sentinel;
  ASSERT_TRUE(sentinel.installed());
  HookThread hooks;
  Win32HotKeyRegistrar registrar(hooks);
  int taps = 0;
  auto ctrl = registrar.Register(4401, kModCtrl, 0, [&] { ++taps; });

  // This thread owns the registration's window, as the user-interface thread
  // does; from here until the keys have passed it neither pumps nor waits for
  // messages, as during a save with retries or the paste wait.
  std::atomic<UINT> injected{0};
  std::thread user([&] {
    INPUT twoTaps[] = {Key(VK_LCONTROL, false), Key(VK_LCONTROL, true), Key(VK_LCONTROL, false),
                       Key(VK_LCONTROL, true)};
    injected = ::SendInput(std::size(twoTaps), twoTaps, sizeof(INPUT));
  });
  const auto start = std::chrono::steady_clock::now();
  const bool passedWhileBusy = WaitUntil([&] { return sentinel.seen() >= 4; }, std::chrono::seconds(5));
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  user.join();
  ASSERT_EQ(injected, 4u);
  EXPECT_TRUE(passedWhileBusy) << "the keys waited for the busy thread: " << sentinel.seen() << " of 4 passed in "
                               << waited.count() << " ms";

  // Free again: both taps arrive, once each.
  EXPECT_TRUE(PumpUntil([&] { return taps >= 2; })) << taps << " taps";
  PumpUntil([] { return true; });
  EXPECT_EQ(taps, 2);
}

}  // namespace
}  // namespace zelvar::platform::win32
