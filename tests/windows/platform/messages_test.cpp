#include <atomic>

#include "win32_test_support.h"

namespace zelvar::platform::win32 {
namespace {

using testing::Show;
using testing::TestWindow;
using testing::WaitUntil;

// Removes whatever an earlier test left in this thread's queue, quit included.
void DrainQueue() {
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST(Win32MessagePump, DispatchesPendingMessagesAndReportsNoQuit) {
  DrainQueue();
  TestWindow window(u"pump");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(::PostMessageW(window.hwnd(), TestWindow::kCountedMessage, 0, 0));
  Win32MessagePump pump;
  EXPECT_FALSE(pump.ProcessPendingMessages());
  EXPECT_EQ(window.counted(), 3);
  EXPECT_FALSE(pump.ProcessPendingMessages());
  EXPECT_EQ(window.counted(), 3);
}

TEST(Win32MessagePump, AQuitMessageIsPutBackForTheMainLoop) {
  DrainQueue();
  TestWindow window(u"pump");
  ASSERT_TRUE(::PostMessageW(window.hwnd(), TestWindow::kCountedMessage, 0, 0));
  ::PostQuitMessage(7);
  Win32MessagePump pump;
  EXPECT_TRUE(pump.ProcessPendingMessages());
  EXPECT_EQ(window.counted(), 1);
  // A second wait sees the same quit and still does not take it.
  EXPECT_TRUE(pump.ProcessPendingMessages());

  // Were the quit lost, GetMessageW would wait forever; the timer (which comes
  // out of the queue only after a quit) ends that wait with a failure instead.
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 5000, nullptr);
  MSG message{};
  EXPECT_EQ(::GetMessageW(&message, nullptr, 0, 0), 0);
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 7u);
  ::KillTimer(nullptr, timer);
  DrainQueue();
  EXPECT_FALSE(pump.ProcessPendingMessages());
}

// Finds the box the test thread shows, checks what it shows and presses
// its default button, from a second thread while the box's modal loop runs.
struct BoxObservation {
  std::u16string caption;
  std::u16string text;
  HWND owner = nullptr;
  int defaultButton = 0;
  bool found = false;
};

BOOL CALLBACK FindDefaultButton(HWND child, LPARAM param) {
  wchar_t className[32] = {};
  ::GetClassNameW(child, className, 32);
  const LONG style = ::GetWindowLongW(child, GWL_STYLE);
  if (::lstrcmpiW(className, L"Button") == 0 && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    *reinterpret_cast<int*>(param) = ::GetDlgCtrlID(child);
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindStaticText(HWND child, LPARAM param) {
  wchar_t className[32] = {};
  ::GetClassNameW(child, className, 32);
  wchar_t text[256] = {};
  ::GetWindowTextW(child, text, 256);
  if (::lstrcmpiW(className, L"Static") == 0 && text[0] != L'\0') {
    *reinterpret_cast<std::u16string*>(param) = FromWide(text);
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM param) {
  wchar_t className[32] = {};
  ::GetClassNameW(window, className, 32);
  if (::lstrcmpW(className, L"#32770") == 0 && ::IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
  }
  return TRUE;
}

BoxObservation PressDefaultButton(DWORD threadId) {
  BoxObservation seen;
  HWND box = nullptr;
  WaitUntil([&] {
    ::EnumThreadWindows(threadId, FindVisibleDialog, reinterpret_cast<LPARAM>(&box));
    return box != nullptr;
  });
  if (box == nullptr) return seen;
  seen.found = true;
  wchar_t title[256] = {};
  ::GetWindowTextW(box, title, 256);
  seen.caption = FromWide(title);
  seen.owner = ::GetWindow(box, GW_OWNER);
  ::EnumChildWindows(box, FindStaticText, reinterpret_cast<LPARAM>(&seen.text));
  ::EnumChildWindows(box, FindDefaultButton, reinterpret_cast<LPARAM>(&seen.defaultButton));
  if (seen.defaultButton != 0) {
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(seen.defaultButton, BN_CLICKED), 0);
  } else {
    ::PostMessageW(box, WM_CLOSE, 0, 0);
  }
  return seen;
}

TEST(Win32MessageBoxes, ShowsTextAndCaptionAndMapsButtonsAndTheDefault) {
  TestWindow owner(u"owner", true);
  Win32MessageBoxes boxes;
  struct Case {
    MessageBoxButtons buttons;
    MessageBoxIcon icon;
    int defaultButton;
    int expectedDefaultId;
    MessageBoxResult expected;
  };
  // Every button set and every default position; under Wine each box takes
  // about two seconds to go away, so the list stays short.
  const Case cases[] = {
      {MessageBoxButtons::Ok, MessageBoxIcon::Information, 0, IDOK, MessageBoxResult::Ok},
      {MessageBoxButtons::OkCancel, MessageBoxIcon::Warning, 1, IDCANCEL, MessageBoxResult::Cancel},
      {MessageBoxButtons::YesNo, MessageBoxIcon::Question, 0, IDYES, MessageBoxResult::Yes},
      {MessageBoxButtons::YesNo, MessageBoxIcon::Error, 1, IDNO, MessageBoxResult::No},
      {MessageBoxButtons::YesNoCancel, MessageBoxIcon::None, 2, IDCANCEL, MessageBoxResult::Cancel},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(index);
    MessageBoxRequest request;
    request.caption = u"Zelvar ver2.3.4 #" + ToU16(index++);
    request.text = u"削除してもよろしいですか？";
    request.buttons = c.buttons;
    request.icon = c.icon;
    request.defaultButton = c.defaultButton;
    request.owner = owner.handle();

    BoxObservation seen;
    std::thread presser([&, thread = ::GetCurrentThreadId()] { seen = PressDefaultButton(thread); });
    const MessageBoxResult result = boxes.Show(request);
    presser.join();

    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.caption, request.caption) << Show(seen.caption);
    EXPECT_EQ(seen.text, request.text) << Show(seen.text);
    EXPECT_EQ(seen.owner, owner.hwnd());
    EXPECT_EQ(seen.defaultButton, c.expectedDefaultId);
    EXPECT_EQ(result, c.expected);
  }
}

}  // namespace
}  // namespace zelvar::platform::win32
