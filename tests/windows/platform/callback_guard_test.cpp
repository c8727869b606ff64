// What a handler lets through stops at the edge of the window procedure (or
// hook) it runs in: shown as the program's errors are, and the program goes on.

#include "platform/win32/callback_guard.h"

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/messages.h"
#include "platform/win32/hook_thread.h"
#include "platform/win32_test_support.h"
#include "ui/win32/widgets.h"

namespace zelvar::platform::win32 {
namespace {

using testing::PumpUntil;
using testing::Show;
using testing::TestWindow;

// The main screen's row labels report the pointer to the screen; here the
// report throws whatever the test says.
class ThrowingLabelEvents final : public ui::win32::ILabelEvents {
 public:
  std::function<void()> onDown;
  int downs = 0;

  void OnLabelMouseEnter(int) override {}
  void OnLabelMouseMove(int, bool) override {}
  void OnLabelMouseDown(int, MouseButton) override {
    ++downs;
    if (onDown) onDown();
  }
  void OnLabelMouseUp(int, MouseButton, ShiftState) override {}
  void OnLabelDoubleClick(int) override {}
  IHandlerDepth* HandlerDepth() override { return nullptr; }
};

TEST(CallbackGuardWin32, WhatAWindowProcedureLetsThroughIsShownAndTheProgramGoesOn) {
  std::vector<std::u16string> shown;
  std::function<void()> whileShowing;
  CallbackErrorReporter errors([&](std::u16string_view text) {
    shown.emplace_back(text);
    if (whileShowing) whileShowing();
  });
  TestWindow screen(u"screen");
  ui::win32::FontCache fonts;
  ThrowingLabelEvents events;
  ui::win32::LabelWindow label(::GetModuleHandleW(nullptr), screen.hwnd(), 3, fonts, events);
  const auto press = [&] { return ::SendMessageW(label.Handle(), WM_LBUTTONDOWN, 0, 0); };

  struct Case {
    const char* name;
    std::function<void()> thrower;
    std::u16string expected;
  };
  const Case cases[] = {
      {"memory runs out", [] { throw std::bad_alloc(); }, std::u16string(msg::kOutOfMemory)},
      {"a library error", [] { throw std::length_error("basic_string::_M_create"); },
       std::u16string(msg::kUnexpectedError) + u"\r\nbasic_string::_M_create"},
      {"the program's own error", [] { throw ZelvarError(u"保存できませんでした"); }, u"保存できませんでした"},
      {"not an exception class", [] { throw 42; }, std::u16string(msg::kUnexpectedError)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    events.onDown = c.thrower;
    EXPECT_EQ(press(), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], c.expected) << Show(shown[0]);
  }

  // An error while its box is open (a paint behind the box, say, failing the
  // same way) is not stacked on top of it.
  shown.clear();
  events.onDown = [] { throw std::bad_alloc(); };
  whileShowing = [&] { press(); };
  press();
  EXPECT_EQ(shown.size(), 1u);
  whileShowing = nullptr;

  // The window works on.
  events.onDown = nullptr;
  const int downs = events.downs;
  shown.clear();
  press();
  EXPECT_EQ(events.downs, downs + 1);
  EXPECT_TRUE(shown.empty());
}

TEST(CallbackGuardWin32, AnErrorOnTheHookThreadIsShownByTheUserInterfaceThreadWithoutWaiting) {
  std::vector<std::u16string> shown;
  std::vector<DWORD> showingThreads;
  CallbackErrorReporter errors([&](std::u16string_view text) {
    shown.emplace_back(text);
    showingThreads.push_back(::GetCurrentThreadId());
  });
  HookThread hooks;
  int answer = -1;
  // As a hook procedure there would: the guard answers the system at once.
  hooks.Run([&] { answer = GuardCallback(7, []() -> int { throw std::bad_alloc(); }); });
  EXPECT_EQ(answer, 7);
  EXPECT_TRUE(shown.empty()) << "shown on the hook thread";

  ASSERT_TRUE(PumpUntil([&] { return !shown.empty(); }));
  EXPECT_EQ(shown, std::vector<std::u16string>{std::u16string(msg::kOutOfMemory)});
  EXPECT_EQ(showingThreads, std::vector<DWORD>{::GetCurrentThreadId()});
}

TEST(CallbackGuardWin32, WhatACallOnTheHookThreadThrowsComesBackToItsCaller) {
  HookThread hooks;
  DWORD ranOn = 0;
  hooks.Run([&] { ranOn = ::GetCurrentThreadId(); });
  EXPECT_NE(ranOn, 0u);
  EXPECT_NE(ranOn, ::GetCurrentThreadId());
  EXPECT_THROW(hooks.Run([] { throw ZelvarError(u"フックを設定できません"); }), ZelvarError);
  // And the thread is still there for the next call.
  DWORD again = 0;
  hooks.Run([&] { again = ::GetCurrentThreadId(); });
  EXPECT_EQ(again, ranOn);
}

}  // namespace
}  // namespace zelvar::platform::win32
