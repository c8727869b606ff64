// The item editor on screen: what each mode shows (the memo row, the
// clipboard button, the macro menu), that nothing is cut off when the menu
// bar is added or the memo row taken away, and that a macro entry reaches
// the text.

#include "ui/win32/item_edit_view.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "common/run_state.h"
#include "hotkeys/hotkey_text.h"
#include "platform/win32/hook_thread.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32_test_support.h"
#include "ui/open_dialogs.h"
#include "ui/win32/resource_ids.h"

namespace zelvar::ui::win32 {
namespace {

using platform::win32::FromWide;
using platform::win32::testing::Show;
using platform::win32::testing::WaitUntil;

class FixedTarget final : public IItemEditTarget {
 public:
  explicit FixedTarget(TypeEditFormMode mode) : mode_(mode) {}
  TypeEditFormMode Mode() const override { return mode_; }
  std::int64_t InputDataMax() const override { return 1048576; }
  ItemEditContent Initial() const override { return {u"本文", u"メモ", u"Ctrl+Shift+F5"}; }
  std::u16string_view Refusal(std::u16string_view) override { return {}; }
  ItemEditStored Register(const ItemEditContent&) override { return ItemEditStored::Stored; }

 private:
  TypeEditFormMode mode_;
};

std::u16string WindowText(HWND window) {
  wchar_t text[512] = {};
  ::GetWindowTextW(window, text, 512);
  return FromWide(text);
}

HWND FindEditor(DWORD thread) {
  HWND found = nullptr;
  ::EnumThreadWindows(
      thread,
      [](HWND window, LPARAM param) -> BOOL {
        if (!::IsWindowVisible(window) || WindowText(window) != u"編集") return TRUE;
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// A control's place in the dialog's client area.
RECT Place(HWND dialog, int id) {
  RECT place{};
  ::GetWindowRect(::GetDlgItem(dialog, id), &place);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

struct Seen {
  bool found = false;
  bool menu = false;
  int macroEntries = 0;
  bool memoVisible = false, hotKeyVisible = false, sendVisible = false;
  LRESULT hotKeyField = 0;
  LRESULT limit = 0;
  RECT ok{}, size{}, client{};
  std::u16string textAfterMacro;
  std::u16string textFace;
  LONG textHeight = 0;
  UINT dpi = 0;
};

Seen ShowIn(TypeEditFormMode mode) {
  RunState runState;
  OpenDialogs openDialogs(runState, [](platform::WindowHandle) {});
  platform::win32::HookThread hooks;
  platform::win32::Win32Platform platform;
  FixedTarget target(mode);
  TFrm_Edit model(platform, target, {.charactersCount = true, .textFont = TFontValue{u"MS Gothic", 14, 0, 128}});
  Seen seen;
  std::thread person([&, thread = ::GetCurrentThreadId()] {
    HWND dialog = nullptr;
    WaitUntil([&] { return (dialog = FindEditor(thread)) != nullptr; });
    if (dialog == nullptr) return;
    seen.found = true;
    HMENU bar = ::GetMenu(dialog);
    seen.menu = bar != nullptr;
    if (bar != nullptr) seen.macroEntries = ::GetMenuItemCount(::GetSubMenu(bar, 0));
    seen.memoVisible = ::IsWindowVisible(::GetDlgItem(dialog, IDC_ITEM_EDIT_E_MEMO)) != FALSE;
    seen.hotKeyVisible = ::IsWindowVisible(::GetDlgItem(dialog, IDC_ITEM_EDIT_E_HOTKEY)) != FALSE;
    seen.sendVisible = ::IsWindowVisible(::GetDlgItem(dialog, IDC_ITEM_EDIT_B_SEND_CLIPBOARD)) != FALSE;
    seen.hotKeyField = ::SendMessageW(::GetDlgItem(dialog, IDC_ITEM_EDIT_E_HOTKEY), HKM_GETHOTKEY, 0, 0);
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(::GetDlgItem(dialog, IDC_ITEM_EDIT_M_EDIT), WM_GETFONT, 0, 0)),
                 sizeof(font), &font);
    seen.textFace = FromWide(font.lfFaceName);
    seen.textHeight = font.lfHeight;
    seen.dpi = ::GetDpiForWindow(dialog);
    seen.limit = ::SendMessageW(::GetDlgItem(dialog, IDC_ITEM_EDIT_M_EDIT), EM_GETLIMITTEXT, 0, 0);
    seen.ok = Place(dialog, IDOK);
    seen.size = Place(dialog, IDC_ITEM_EDIT_L_TEXT_SIZE);
    ::GetClientRect(dialog, &seen.client);
    // The last macro entry, as the menu sends it.
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_ITEM_EDIT_MI_MACRO_9, 0), 0);
    seen.textAfterMacro = WindowText(::GetDlgItem(dialog, IDC_ITEM_EDIT_M_EDIT));
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  ShowItemEdit(model, nullptr, openDialogs, hooks);
  person.join();
  EXPECT_FALSE(model.Registered());
  return seen;
}

TEST(ItemEditView, EachModeShowsItsPartsAndNothingIsCutOff) {
  const Seen snippet = ShowIn(TypeEditFormMode::Snippet);
  ASSERT_TRUE(snippet.found);
  EXPECT_TRUE(snippet.menu);
  EXPECT_EQ(snippet.macroEntries, 9);
  EXPECT_TRUE(snippet.memoVisible);
  EXPECT_TRUE(snippet.hotKeyVisible);
  EXPECT_FALSE(snippet.sendVisible);
  // Ctrl+Shift+F5 in the field's own flags.
  EXPECT_EQ(snippet.hotKeyField, MAKEWORD(VK_F5, HOTKEYF_CONTROL | HOTKEYF_SHIFT));
  EXPECT_EQ(snippet.limit, 1048576);
  // The text in the font of the settings, at the dialog's DPI.
  EXPECT_EQ(Show(snippet.textFace), "MS Gothic");
  EXPECT_EQ(snippet.textHeight, -::MulDiv(14, static_cast<int>(snippet.dpi), 72));
  EXPECT_EQ(Show(snippet.textAfterMacro), "<$ZLV_TFIFO/>\r\n<$ZLV_DT>AAA</ZLV_DT>\r\n<$ZLV_DT>BBB</ZLV_DT>");

  const Seen history = ShowIn(TypeEditFormMode::ClipBoard);
  ASSERT_TRUE(history.found);
  EXPECT_FALSE(history.menu);
  EXPECT_FALSE(history.memoVisible);
  EXPECT_FALSE(history.hotKeyVisible);
  EXPECT_TRUE(history.sendVisible);
  // No macro menu: the entry does nothing.
  EXPECT_EQ(Show(history.textAfterMacro), "本文");

  for (const Seen* seen : {&snippet, &history}) {
    // The buttons are inside the client area, below the size label, and the
    // space under them is the same in both modes: the dialog grew by the
    // menu bar and shrank by the memo row exactly.
    EXPECT_LE(seen->ok.bottom, seen->client.bottom);
    EXPECT_GT(seen->ok.top, seen->size.bottom);
  }
  EXPECT_EQ(snippet.client.bottom - snippet.ok.bottom, history.client.bottom - history.ok.bottom);
  EXPECT_LT(history.ok.top, snippet.ok.top);
}

}  // namespace
}  // namespace zelvar::ui::win32
