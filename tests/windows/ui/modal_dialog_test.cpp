// The dialog mechanism on screen: a sample dialog from its resource template
// with a control of every kind, driven from outside by the end-to-end tests'
// helper as those tests drive the program's dialogs, and by keys typed as a
// person types them.

#include "ui/win32/modal_dialog.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/error.h"
#include "platform/win32/callback_guard.h"
#include "platform/win32_test_support.h"
#include "ui/sample_dialog_ids.h"

namespace zelvar::ui::win32 {

// For the failure messages.
void PrintTo(ControlEvent event, std::ostream* out) {
  static const char* const kNames[] = {"Clicked", "TextChanged", "SelectionChanged", "DoubleClicked"};
  *out << kNames[static_cast<int>(event)];
}

namespace {

using platform::win32::CallbackErrorReporter;
using platform::win32::FromWide;
using platform::win32::ToWide;
using platform::win32::UniqueHandle;
using platform::win32::testing::Show;
using platform::win32::testing::TempFolder;
using platform::win32::testing::WaitUntil;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

constexpr char16_t kCaption[] = u"テスト用ダイアログ";

// The sample dialog's view: it fills its controls at the start, records every
// event, and reads its controls back when OK is pressed.
class SampleDialog final : public ModalDialog {
 public:
  SampleDialog() : ModalDialog(IDD_TEST_SAMPLE) {}
  explicit SampleDialog(int templateId) : ModalDialog(templateId) {}

  struct Read {
    std::u16string name, note;
    bool format = false;
    int radio = 0;
    int group = -2, mode = -2, item = -2, tab = -2;
    int items = 0;
  };

  std::vector<std::pair<int, ControlEvent>> Events() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  std::size_t EventCount() const { return Events().size(); }

  Read read;
  std::atomic<int> oks{0}, cancels{0};
  std::atomic<bool> failInit{false};
  std::atomic<int> boxAnswer{0};

 private:
  void OnInit() override {
    if (failInit) throw ZelvarError(u"初期化できません");
    SetText(IDC_SAMPLE_E_NAME, u"初期値");
    LimitText(IDC_SAMPLE_E_NAME, 10);
    CheckRadio(IDC_SAMPLE_RB_FIRST, IDC_SAMPLE_RB_LAST, IDC_SAMPLE_RB_FIRST);
    SetRows(IDC_SAMPLE_L_GROUPS, {u"仕事", u"個人", u"その他"});
    SetRows(IDC_SAMPLE_CB_MODE, {u"FIFO", u"LIFO"});
    SelectRow(IDC_SAMPLE_CB_MODE, 0);
    SetGridColumns(IDC_SAMPLE_SG_ITEMS, {{u"名前", 60}, {u"値", 80}});
    SetGridRows(IDC_SAMPLE_SG_ITEMS, {{u"一", u"1"}, {u"二", u"2"}, {u"三", u"3"}});
    SelectRow(IDC_SAMPLE_SG_ITEMS, 0);
    SetRows(IDC_SAMPLE_TAB, {u"基本", u"詳細"});
    ::SetForegroundWindow(Window());
    Focus(IDC_SAMPLE_E_NAME);
  }

  void OnControl(int id, ControlEvent event) override {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      events_.emplace_back(id, event);
    }
    if (id == IDC_SAMPLE_B_FAIL) throw ZelvarError(u"ボタンの処理に失敗しました");
    if (id == IDC_SAMPLE_B_ASK) boxAnswer = ::MessageBoxW(Window(), L"続けますか", L"確認", MB_OKCANCEL);
  }

  void OnOk() override {
    read.name = Text(IDC_SAMPLE_E_NAME);
    read.note = Text(IDC_SAMPLE_M_NOTE);
    read.format = Checked(IDC_SAMPLE_CB_FORMAT);
    read.radio = CheckedRadio(IDC_SAMPLE_RB_FIRST, IDC_SAMPLE_RB_LAST);
    read.group = SelectedRow(IDC_SAMPLE_L_GROUPS);
    read.mode = SelectedRow(IDC_SAMPLE_CB_MODE);
    read.item = SelectedRow(IDC_SAMPLE_SG_ITEMS);
    read.tab = SelectedRow(IDC_SAMPLE_TAB);
    read.items = RowCount(IDC_SAMPLE_SG_ITEMS);
    ++oks;
    ModalDialog::OnOk();
  }
  void OnCancel() override {
    ++cancels;
    ModalDialog::OnCancel();
  }

  mutable std::mutex mutex_;
  std::vector<std::pair<int, ControlEvent>> events_;
};

// The end-to-end tests' helper, from its build folder beside this one's.
class Helper {
 public:
  struct Result {
    int code = -1;
    std::string out;  // UTF-8
  };

  Result operator()(const std::vector<std::u16string>& arguments) const {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    const std::wstring folder = self.substr(0, self.find_last_of(L"\\/") + 1);
    const std::wstring helper = folder + L"..\\e2e\\zelvar_e2e_helper.exe";
    const std::wstring out = ToWide(temp_ / u"helper-out.txt");
    ::DeleteFileW(out.c_str());
    std::wstring commandLine = L"\"" + helper + L"\"";
    for (const auto& argument : arguments) commandLine += L" \"" + ToWide(argument) + L"\"";
    commandLine += L" --out \"" + out + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    Result result;
    if (!::CreateProcessW(helper.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                          nullptr, &startup, &process)) {
      ADD_FAILURE() << "cannot start the helper " << Show(FromWide(helper)) << ": error " << ::GetLastError();
      return result;
    }
    const UniqueHandle processHandle(process.hProcess);
    const UniqueHandle threadHandle(process.hThread);
    if (::WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "the helper did not end";
      ::TerminateProcess(process.hProcess, 1);
      return result;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    result.code = static_cast<int>(code);
    const UniqueHandle file(::CreateFileW(out.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    char buffer[65536];
    DWORD read = 0;
    while (file && ::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
      result.out.append(buffer, read);
    return result;
  }

 private:
  TempFolder temp_;
};

std::string Utf8(std::u16string_view text) { return Utf16ToUtf8(text); }

// The line of the helper's control listing that describes control `id`.
std::string ControlLine(const std::string& listing, int id) {
  const std::string start = "{\"id\": " + std::to_string(id) + ",";
  for (std::size_t at = 0; at < listing.size();) {
    const std::size_t end = listing.find('\n', at);
    const std::string line = listing.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.rfind(start, 0) == 0) return line;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return "(no control " + std::to_string(id) + ")";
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
        wchar_t text[256] = {};
        ::GetWindowTextW(window, text, 256);
        if (::lstrcmpW(className, L"#32770") != 0 || !::IsWindowVisible(window) || FromWide(text) != s.title) {
          return TRUE;
        }
        if (s.owner != nullptr && ::GetWindow(window, GW_OWNER) != s.owner) return TRUE;
        s.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST(ModalDialog, TheHelperDrivesEveryKindOfControlAndTheDialogHearsItAsAPersonsActions) {
  std::vector<std::u16string> errors;
  std::atomic<int> errorCount{0};
  CallbackErrorReporter reporter([&](std::u16string_view text) {
    errors.emplace_back(text);
    ++errorCount;
  });
  SampleDialog dialog;
  const Helper helper;
  struct Seen {
    Helper::Result find, listing, typed, memo, check, radio, uncheckRadio, group, mode, item, tab, noRow, disabled,
        fail, ok, gone;
    std::size_t eventsAfterFail = 0;
    std::string caption;
  } seen;

  std::thread person([&] {
    const std::u16string pid = ToU16(::GetCurrentProcessId());
    seen.find = helper({u"dialog-find", pid, kCaption, u"10000"});
    if (seen.find.code != 0) return;
    const std::u16string window = Utf8ToUtf16(seen.find.out.substr(0, seen.find.out.find('\n')));
    const auto waitForEvents = [&](std::size_t count) { WaitUntil([&] { return dialog.EventCount() >= count; }); };

    seen.listing = helper({u"dialog-controls", window});
    seen.typed = helper({u"dialog-set-text", window, u"202", u"とても長い名前をここに入れます"});
    waitForEvents(1);
    seen.memo = helper({u"dialog-set-text", window, u"203", u"一行目\r\n二行目"});
    waitForEvents(2);
    seen.check = helper({u"dialog-check", window, u"204", u"1"});
    waitForEvents(3);
    seen.radio = helper({u"dialog-check", window, u"206", u"1"});
    waitForEvents(4);
    seen.uncheckRadio = helper({u"dialog-check", window, u"206", u"0"});
    seen.group = helper({u"dialog-choose", window, u"207", u"2"});
    waitForEvents(5);
    seen.mode = helper({u"dialog-choose", window, u"208", u"1"});
    waitForEvents(6);
    seen.item = helper({u"dialog-choose", window, u"209", u"2"});
    waitForEvents(7);
    seen.tab = helper({u"dialog-choose", window, u"210", u"1"});
    seen.noRow = helper({u"dialog-choose", window, u"207", u"3"});
    seen.disabled = helper({u"dialog-press", window, u"212"});
    seen.fail = helper({u"dialog-press", window, u"211"});
    WaitUntil([&] { return errorCount > 0; });
    seen.eventsAfterFail = dialog.EventCount();
    seen.ok = helper({u"dialog-press", window, u"ok"});
    seen.gone = helper({u"wait-gone", window, u"10000"});
  });
  const INT_PTR result = dialog.Run(nullptr);
  person.join();

  ASSERT_EQ(seen.find.code, 0) << "the sample dialog was not found";
  // What a person sees, in Japanese, from the template and from the view's filling.
  const std::string& listing = seen.listing.out;
  EXPECT_EQ(seen.listing.code, 0);
  EXPECT_THAT(ControlLine(listing, IDC_SAMPLE_L_NAME), HasSubstr("\"class\": \"Static\", \"text\": \"名前(&N)\""));
  EXPECT_THAT(ControlLine(listing, IDC_SAMPLE_E_NAME), HasSubstr("\"text\": \"初期値\", \"enabled\": true"));
  EXPECT_THAT(ControlLine(listing, IDC_SAMPLE_CB_FORMAT), HasSubstr("\"text\": \"自動で整形する\""));
  EXPECT_THAT(ControlLine(listing, IDC_SAMPLE_CB_FORMAT), HasSubstr("\"checked\": 0"));
  EXPECT_THAT(ControlLine(listing, IDC_SAMPLE_RB_FIRST), HasSubstr("\"checked\": 1"));
  EXPECT_THAT(ControlLine(listing, IDC_SAMPLE_RB_LAST), HasSubstr("\"checked\": 0"));
  EXPECT_THAT(ControlLine(listing, IDC_SAMPLE_L_GROUPS),
              HasSubstr("\"selected\": -1, \"selected_rows\": [], \"rows\": [\"仕事\", \"個人\", \"その他\"]"));
  EXPECT_THAT(ControlLine(listing, IDC_SAMPLE_CB_MODE),
              HasSubstr("\"selected\": 0, \"selected_rows\": [0], \"rows\": [\"FIFO\", \"LIFO\"]"));
  EXPECT_THAT(
      ControlLine(listing, IDC_SAMPLE_SG_ITEMS),
      HasSubstr("\"selected\": 0, \"selected_rows\": [0], \"rows\": [[\"一\", \"1\"], [\"二\", \"2\"], [\"三\", "
                "\"3\"]]"));
  EXPECT_THAT(ControlLine(listing, IDC_SAMPLE_TAB), HasSubstr("\"selected\": 0, \"selected_rows\": [0], \"rows\": "
                                                              "[\"基本\", \"詳細\"]"));
  EXPECT_THAT(ControlLine(listing, IDC_SAMPLE_B_DISABLED), HasSubstr("\"enabled\": false, \"visible\": true"));
  EXPECT_THAT(ControlLine(listing, IDC_SAMPLE_L_HIDDEN), HasSubstr("\"enabled\": true, \"visible\": false"));
  EXPECT_THAT(ControlLine(listing, IDOK), HasSubstr("\"text\": \"OK(&O)\""));

  // Typing keeps to the box's limit of 10 characters.
  EXPECT_EQ(seen.typed.code, 0);
  EXPECT_EQ(seen.typed.out, Utf8(u"とても長い名前をここ"));
  EXPECT_EQ(seen.memo.code, 0);
  EXPECT_EQ(seen.check.code, 0);
  EXPECT_EQ(seen.radio.code, 0);
  EXPECT_EQ(seen.group.code, 0);
  EXPECT_EQ(seen.mode.code, 0);
  EXPECT_EQ(seen.item.code, 0);
  EXPECT_EQ(seen.tab.code, 0);
  // What a person could not do is refused.
  EXPECT_EQ(seen.uncheckRadio.code, 1);
  EXPECT_EQ(seen.noRow.code, 1);
  EXPECT_EQ(seen.disabled.code, 1);
  // A handler's error is shown, and the dialog goes on.
  EXPECT_EQ(seen.fail.code, 0);
  EXPECT_THAT(errors, ElementsAre(u"ボタンの処理に失敗しました"));
  EXPECT_EQ(seen.ok.code, 0);
  EXPECT_EQ(seen.gone.code, 0);
  EXPECT_EQ(result, IDOK);

  // One event per action, the view's own filling heard as none; a grid may
  // report its change twice (the old row leaving, the new one coming).
  std::vector<std::pair<int, ControlEvent>> events = dialog.Events();
  events.erase(std::unique(events.begin(), events.end()), events.end());
  EXPECT_THAT(events, ElementsAre(Pair(IDC_SAMPLE_E_NAME, ControlEvent::TextChanged),
                                  Pair(IDC_SAMPLE_M_NOTE, ControlEvent::TextChanged),
                                  Pair(IDC_SAMPLE_CB_FORMAT, ControlEvent::Clicked),
                                  Pair(IDC_SAMPLE_RB_LAST, ControlEvent::Clicked),
                                  Pair(IDC_SAMPLE_L_GROUPS, ControlEvent::SelectionChanged),
                                  Pair(IDC_SAMPLE_CB_MODE, ControlEvent::SelectionChanged),
                                  Pair(IDC_SAMPLE_SG_ITEMS, ControlEvent::SelectionChanged),
                                  Pair(IDC_SAMPLE_TAB, ControlEvent::SelectionChanged),
                                  Pair(IDC_SAMPLE_B_FAIL, ControlEvent::Clicked)));
  EXPECT_EQ(seen.eventsAfterFail, dialog.Events().size());

  // The view reads back what the person left.
  EXPECT_EQ(dialog.read.name, u"とても長い名前をここ") << Show(dialog.read.name);
  EXPECT_EQ(dialog.read.note, u"一行目\r\n二行目") << Show(dialog.read.note);
  EXPECT_TRUE(dialog.read.format);
  EXPECT_EQ(dialog.read.radio, IDC_SAMPLE_RB_LAST);
  EXPECT_EQ(dialog.read.group, 2);
  EXPECT_EQ(dialog.read.mode, 1);
  EXPECT_EQ(dialog.read.item, 2);
  EXPECT_EQ(dialog.read.tab, 1);
  EXPECT_EQ(dialog.read.items, 3);
  EXPECT_EQ(dialog.oks, 1);
  EXPECT_EQ(dialog.cancels, 0);
}

// Keys as the keyboard gives them to the dialog's focus.
void Type(std::initializer_list<std::pair<WORD, bool>> keys) {
  std::vector<INPUT> inputs;
  for (const auto& [key, down] : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}
void Press(WORD key) { Type({{key, true}, {key, false}}); }
void PressCtrlA() { Type({{VK_CONTROL, true}, {'A', true}, {'A', false}, {VK_CONTROL, false}}); }

std::pair<DWORD, DWORD> Selection(HWND edit) {
  DWORD start = 0;
  DWORD end = 0;
  ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

std::u16string TextOf(HWND window) {
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return FromWide(text);
}

TEST(ModalDialog, KeysFollowTheConventionsAndLeaveAMessageBoxItsOwn) {
  struct Seen {
    bool found = false;
    std::pair<DWORD, DWORD> afterCtrlA{9, 9}, afterSecondCtrlA{9, 9};
    std::u16string nameAfterCtrlA, note;
    int oksAfterMemoEnter = -1;
    bool boxFound = false, boxGone = false, dialogOpenAfterBox = false;
    int cancelsAfterBox = -1;
  } seen;
  SampleDialog first;
  std::thread person([&, thread = ::GetCurrentThreadId()] {
    HWND dialog = nullptr;
    WaitUntil([&] { return (dialog = FindDialog(thread, kCaption)) != nullptr; });
    if (dialog == nullptr) return;
    seen.found = true;
    const HWND name = ::GetDlgItem(dialog, IDC_SAMPLE_E_NAME);
    const HWND note = ::GetDlgItem(dialog, IDC_SAMPLE_M_NOTE);
    ::SendMessageW(name, EM_SETSEL, 1, 1);
    PressCtrlA();
    WaitUntil([&] { return Selection(name) == std::pair<DWORD, DWORD>{0, 3}; });
    seen.afterCtrlA = Selection(name);
    seen.nameAfterCtrlA = TextOf(name);
    PressCtrlA();
    WaitUntil([&] { return Selection(name) == std::pair<DWORD, DWORD>{3, 3}; });
    seen.afterSecondCtrlA = Selection(name);

    // Enter in the memo is a line break; in the name it presses OK.
    ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(note), TRUE);
    Press(VK_RETURN);
    WaitUntil([&] { return TextOf(note) == u"\r\n"; });
    seen.note = TextOf(note);
    seen.oksAfterMemoEnter = first.oks;
    ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(name), TRUE);
    Press(VK_RETURN);
  });
  const INT_PTR firstResult = first.Run(nullptr);
  person.join();

  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.afterCtrlA, (std::pair<DWORD, DWORD>{0, 3}));
  EXPECT_EQ(seen.nameAfterCtrlA, u"初期値") << Show(seen.nameAfterCtrlA);
  EXPECT_EQ(seen.afterSecondCtrlA, (std::pair<DWORD, DWORD>{3, 3}));
  EXPECT_EQ(seen.note, u"\r\n");
  EXPECT_EQ(seen.oksAfterMemoEnter, 0);
  EXPECT_EQ(firstResult, IDOK);
  EXPECT_EQ(first.oks, 1);

  // Esc in a message box over the dialog answers the box alone; Esc in the dialog closes it.
  SampleDialog second;
  std::thread person2([&, thread = ::GetCurrentThreadId()] {
    HWND dialog = nullptr;
    WaitUntil([&] { return (dialog = FindDialog(thread, kCaption)) != nullptr; });
    if (dialog == nullptr) return;
    ::PostMessageW(::GetDlgItem(dialog, IDC_SAMPLE_B_ASK), BM_CLICK, 0, 0);
    HWND box = nullptr;
    seen.boxFound = WaitUntil([&] { return (box = FindDialog(thread, u"確認", dialog)) != nullptr; });
    if (!seen.boxFound) return;
    ::SetForegroundWindow(box);
    Press(VK_ESCAPE);
    seen.boxGone = WaitUntil([&] { return !::IsWindow(box); });
    WaitUntil([&] { return second.boxAnswer != 0; });
    seen.dialogOpenAfterBox = ::IsWindow(dialog) != FALSE;
    seen.cancelsAfterBox = second.cancels;
    ::SetForegroundWindow(dialog);
    ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(dialog, IDC_SAMPLE_M_NOTE)), TRUE);
    Press(VK_ESCAPE);
  });
  const INT_PTR secondResult = second.Run(nullptr);
  person2.join();

  EXPECT_TRUE(seen.boxFound);
  EXPECT_TRUE(seen.boxGone);
  EXPECT_EQ(second.boxAnswer, IDCANCEL);
  EXPECT_TRUE(seen.dialogOpenAfterBox);
  EXPECT_EQ(seen.cancelsAfterBox, 0);
  EXPECT_EQ(secondResult, IDCANCEL);
  EXPECT_EQ(second.cancels, 1);
}

TEST(ModalDialog, ADialogThatCannotShowItsModelIsNotShown) {
  std::vector<std::u16string> errors;
  CallbackErrorReporter reporter([&](std::u16string_view text) { errors.emplace_back(text); });

  SampleDialog missing(IDD_TEST_MISSING);
  EXPECT_EQ(missing.Run(nullptr), ModalDialog::kNotShown);

  SampleDialog failing;
  failing.failInit = true;
  EXPECT_EQ(failing.Run(nullptr), ModalDialog::kNotShown);
  EXPECT_THAT(errors, ElementsAre(u"初期化できません"));
  EXPECT_EQ(failing.oks + failing.cancels, 0);
}

}  // namespace
}  // namespace zelvar::ui::win32
