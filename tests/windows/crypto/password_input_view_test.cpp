// The password dialog on screen: what it shows, what can be typed into it, and
// a wrong then a right entry driven from a second thread while its modal loop
// runs, as a person would.

#include "ui/win32/password_input_view.h"

#include <string>
#include <thread>

#include "platform/win32_test_support.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"
#include "ui/password_input.h"

namespace zelvar::platform::win32 {
namespace {

using testing::Show;
using testing::TempFolder;
using testing::WaitUntil;
using ui::win32::kPasswordEditId;
using ui::win32::kPasswordLabelId;
using ui::win32::Win32PasswordPrompt;

constexpr std::u16string_view kPassword = u"開けゴマ-open";

std::u16string WindowText(HWND window) {
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return FromWide(text);
}

// A dialog-class window of the thread with this title (and this owner, unless null).
HWND FindDialog(DWORD thread, std::u16string_view title, HWND owner = nullptr) {
  struct Search {
    std::u16string_view title;
    HWND owner;
    HWND found;
  } search{title, owner, nullptr};
  ::EnumThreadWindows(
      thread,
      [](HWND window, LPARAM param) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(param);
        wchar_t className[32] = {};
        ::GetClassNameW(window, className, 32);
        if (::lstrcmpW(className, L"#32770") != 0 || !::IsWindowVisible(window) || WindowText(window) != s.title)
          return TRUE;
        if (s.owner != nullptr && ::GetWindow(window, GW_OWNER) != s.owner) return TRUE;
        s.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForDialog(DWORD thread, std::u16string_view title, HWND owner = nullptr) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindDialog(thread, title, owner)) != nullptr; });
  return found;
}

void Press(HWND dialog, int id) { ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The program folder of one test: ".\e.dat" lands in a fresh folder.
class ProgramFolder {
 public:
  ProgramFolder() : previous_(files_.CurrentDirectory()) { files_.SetCurrentDirectory(folder_.path()); }
  ~ProgramFolder() { files_.SetCurrentDirectory(previous_); }
  const TempFolder& folder() const { return folder_; }

 private:
  Win32FileSystem files_;
  TempFolder folder_;
  std::u16string previous_;
};

class PasswordDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.ReadSettings();
    settings.EncodeAndSave->BooleanValue = true;
    settings.PasswordAndSave->BooleanValue = true;
    cryption.SetPassword(kPassword);
    cryption.CreateCheckPassFile();
    cryption.SetPassword(u"");
  }

  ProgramFolder program;
  Win32Platform platform;
  TSettingService settings{platform, program.folder() / u"Zelvar.xml"};
  TCryptionService cryption{platform, settings};
};

TEST_F(PasswordDialogTest, ShowsAMaskedFieldOfFiftyCharactersTopmostAndCentred) {
  struct Seen {
    bool found = false;
    std::u16string label, ok, close;
    bool topmost = false, masked = false;
    wchar_t maskChar = 0;
    LRESULT limit = 0;
    int typedLength = 0;
    long centreOffsetX = 9999, centreOffsetY = 9999;
  } seen;
  TFrm_PasswordInput form(platform, cryption);

  std::thread person([&, thread = ::GetCurrentThreadId()] {
    HWND dialog = WaitForDialog(thread, u"パスワード入力");
    if (dialog == nullptr) return;
    seen.found = true;
    seen.label = WindowText(::GetDlgItem(dialog, kPasswordLabelId));
    seen.ok = WindowText(::GetDlgItem(dialog, IDOK));
    seen.close = WindowText(::GetDlgItem(dialog, IDCANCEL));
    seen.topmost = (::GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    HWND edit = ::GetDlgItem(dialog, kPasswordEditId);
    seen.masked = (::GetWindowLongW(edit, GWL_STYLE) & ES_PASSWORD) != 0;
    seen.maskChar = static_cast<wchar_t>(::SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0));
    seen.limit = ::SendMessageW(edit, EM_GETLIMITTEXT, 0, 0);
    for (int i = 0; i < 51; ++i) ::SendMessageW(edit, WM_CHAR, L'a' + i % 26, 1);
    seen.typedLength = ::GetWindowTextLengthW(edit);

    RECT window{};
    ::GetWindowRect(dialog, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
    seen.centreOffsetX = (window.left + window.right) / 2 - (monitor.rcWork.left + monitor.rcWork.right) / 2;
    seen.centreOffsetY = (window.top + window.bottom) / 2 - (monitor.rcWork.top + monitor.rcWork.bottom) / 2;
    Press(dialog, IDCANCEL);
  });
  Win32PasswordPrompt().ShowModal(form);
  person.join();

  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.label, u"パスワード") << Show(seen.label);
  EXPECT_EQ(seen.ok, u"OK(&O)") << Show(seen.ok);
  EXPECT_EQ(seen.close, u"閉じる(&X)") << Show(seen.close);
  EXPECT_TRUE(seen.topmost);
  EXPECT_TRUE(seen.masked);
  EXPECT_EQ(seen.maskChar, L'*');
  EXPECT_EQ(seen.limit, 50);
  EXPECT_EQ(seen.typedLength, 50);
  EXPECT_LE(std::abs(seen.centreOffsetX), 2);
  EXPECT_LE(std::abs(seen.centreOffsetY), 2);
  EXPECT_TRUE(form.Closed());
  EXPECT_FALSE(form.Accepted());
}

TEST_F(PasswordDialogTest, AWrongEntryIsRefusedInABoxThenTheRightOneIsTaken) {
  struct Seen {
    bool dialogFound = false, boxFound = false, closed = false;
    std::u16string boxText;
    int fieldAfterWrong = -1;
  } seen;
  TFrm_PasswordInput form(platform, cryption);

  std::thread person([&, thread = ::GetCurrentThreadId()] {
    HWND dialog = WaitForDialog(thread, u"パスワード入力");
    if (dialog == nullptr) return;
    seen.dialogFound = true;
    ::SetDlgItemTextW(dialog, kPasswordEditId, L"wrong");
    Press(dialog, IDOK);

    HWND box = WaitForDialog(thread, u"Zelvar ver2.3.4", dialog);
    if (box != nullptr) {
      seen.boxFound = true;
      ::EnumChildWindows(
          box,
          [](HWND child, LPARAM param) -> BOOL {
            wchar_t className[32] = {};
            ::GetClassNameW(child, className, 32);
            const auto text = WindowText(child);
            if (::lstrcmpiW(className, L"Static") != 0 || text.empty()) return TRUE;
            *reinterpret_cast<std::u16string*>(param) = text;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&seen.boxText));
      Press(box, IDOK);
      WaitUntil([&] { return !::IsWindow(box); });
    }
    seen.fieldAfterWrong = ::GetWindowTextLengthW(::GetDlgItem(dialog, kPasswordEditId));
    ::SetDlgItemTextW(dialog, kPasswordEditId, platform::win32::ToWide(kPassword).c_str());
    Press(dialog, IDOK);
    seen.closed = WaitUntil([&] { return !::IsWindow(dialog); });
    if (!seen.closed) Press(dialog, IDCANCEL);
  });
  Win32PasswordPrompt().ShowModal(form);
  person.join();

  ASSERT_TRUE(seen.dialogFound);
  EXPECT_TRUE(seen.boxFound);
  EXPECT_EQ(seen.boxText, u"パスワードが違います") << Show(seen.boxText);
  EXPECT_EQ(seen.fieldAfterWrong, 0);
  EXPECT_TRUE(seen.closed);
  EXPECT_TRUE(form.Accepted());
  EXPECT_EQ(form.WrongEntries(), 1);
  EXPECT_EQ(cryption.Password(), kPassword);
}

}  // namespace
}  // namespace zelvar::platform::win32
