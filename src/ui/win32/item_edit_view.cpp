#include "ui/win32/item_edit_view.h"

#include <optional>
#include <string>

#include "common/messages.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"
#include "ui/main_screen_layout.h"
#include "ui/win32/hotkey_edit_control.h"
#include "ui/win32/modal_dialog.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/widgets.h"

namespace zelvar::ui::win32 {

namespace {

using platform::win32::FromHwnd;
using platform::win32::ToWide;

constexpr int kText = IDC_ITEM_EDIT_M_EDIT;
constexpr int kFirstMacro = IDC_ITEM_EDIT_MI_MACRO_1;

// A menu until a window or another menu takes it over.
struct MenuTraits {
  using Value = HMENU;
  static Value Invalid() noexcept { return nullptr; }
  static bool IsValid(Value v) noexcept { return v != nullptr; }
  static void Release(Value v) noexcept { ::DestroyMenu(v); }
};
using UniqueMenu = platform::win32::UniqueResource<MenuTraits>;

// The memo row's controls, hidden with it outside the snippet mode.
constexpr int kMemoRow[] = {IDC_ITEM_EDIT_L_MEMO, IDC_ITEM_EDIT_E_MEMO, IDC_ITEM_EDIT_L_HOTKEY, IDC_ITEM_EDIT_E_HOTKEY};
// What stands below the memo row and moves up when it is hidden.
constexpr int kBelowMemoRow[] = {IDC_ITEM_EDIT_B_SEND_CLIPBOARD, IDOK, IDCANCEL};

class EditDialog final : public ModalDialog, public IItemEditView {
 public:
  EditDialog(TFrm_Edit& model, OpenDialogs& openDialogs, platform::win32::HookThread& hooks)
      : ModalDialog(IDD_ITEM_EDIT, openDialogs, DialogKind::Edit), model_(model), hooks_(hooks) {}

  void Arrange(const ItemEditLayout& layout) override {
    Show(IDC_ITEM_EDIT_B_SEND_CLIPBOARD, layout.sendClipBoard);
    if (!layout.memoAndHotKey) HideMemoRow();
    if (layout.macroMenu) AddMacroMenu();
  }
  std::u16string Text() const override { return ModalDialog::Text(kText); }
  void SetText(std::u16string_view text) override { ModalDialog::SetText(kText, text); }
  void LimitText(std::size_t characters) override { ModalDialog::LimitText(kText, characters); }
  std::u16string Memo() const override { return ModalDialog::Text(IDC_ITEM_EDIT_E_MEMO); }
  void SetMemo(std::u16string_view memo) override { ModalDialog::SetText(IDC_ITEM_EDIT_E_MEMO, memo); }
  std::uint16_t HotKey() const override { return hotKey_ ? hotKey_->HotKey() : 0; }
  void SetHotKey(std::uint16_t hotKey) override {
    if (hotKey_) hotKey_->SetHotKey(hotKey);
  }
  void SetLabel(ItemEditLabel label, std::u16string_view text) override {
    ModalDialog::SetText(label == ItemEditLabel::EditMax ? IDC_ITEM_EDIT_L_EDIT_MAX : IDC_ITEM_EDIT_L_TEXT_SIZE, text);
  }
  void SetTextFont(const TFontValue& font) override {
    const ScreenFont scaled{font, static_cast<int>(::GetDpiForWindow(Window()))};
    ::SendMessageW(Item(kText), WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(scaled)), TRUE);
  }
  void FocusText() override { Focus(kText); }
  void InsertAtCaret(std::u16string_view text) override {
    const std::wstring wide = ToWide(text);
    // Undoable, as typing it would be.
    ::SendMessageW(Item(kText), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
  }
  void ReplaceAll(std::u16string_view text) override {
    const HWND edit = Item(kText);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    InsertAtCaret(text);
    ::SendMessageW(edit, EM_SETSEL, 0, 0);
    ::SendMessageW(edit, WM_VSCROLL, SB_TOP, 0);
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
  }
  void CloseDialog() override { End(IDOK); }
  platform::WindowHandle Handle() const override { return FromHwnd(Window()); }

 private:
  void OnInit() override {
    hotKey_.emplace(hooks_, Item(IDC_ITEM_EDIT_E_HOTKEY));
    // Any key may be the hotkey's; the model says which combinations it takes.
    hotKey_->SetRules(0, 0);
    ModalDialog::LimitText(IDC_ITEM_EDIT_E_MEMO, TFrm_Edit::kMemoMaxLength);
    model_.Shown(*this);
    ::SetForegroundWindow(Window());
  }
  void OnOk() override { model_.RegistClicked(*this); }
  void OnCancel() override { model_.CloseRequested(*this); }
  void OnControl(int id, ControlEvent event) override {
    if (id == kText && event == ControlEvent::TextChanged) {
      model_.TextChanged(*this);
    } else if (id == IDC_ITEM_EDIT_B_SEND_CLIPBOARD && event == ControlEvent::Clicked) {
      model_.SendClipBoardClicked(*this);
    }
  }
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override {
    if (message == WM_DESTROY) {
      // The control lets go of the field (and its hook) while the field still exists.
      hotKey_.reset();
      return false;
    }
    // A menu entry: no control, notification code 0.
    if (message == WM_COMMAND && lParam == 0 && HIWORD(wParam) == 0) {
      const int id = LOWORD(wParam);
      if (id >= kFirstMacro && id < kFirstMacro + static_cast<int>(TFrm_Edit::Macros().size())) {
        model_.MacroChosen(*this, static_cast<std::size_t>(id - kFirstMacro));
        result = TRUE;
        return true;
      }
    }
    return false;
  }

  void HideMemoRow() {
    RECT memo{};
    ::GetWindowRect(Item(IDC_ITEM_EDIT_E_MEMO), &memo);
    RECT below{};
    ::GetWindowRect(Item(IDOK), &below);
    const int shift = below.top - memo.top;
    for (const int id : kMemoRow) Show(id, false);
    for (const int id : kBelowMemoRow) {
      const HWND control = Item(id);
      RECT place{};
      ::GetWindowRect(control, &place);
      ::MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&place), 2);
      ::SetWindowPos(control, nullptr, place.left, place.top - shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    Grow(-shift);
  }

  void AddMacroMenu() {
    UniqueMenu bar(::CreateMenu());
    UniqueMenu popup(::CreatePopupMenu());
    if (!bar || !popup) return;
    const auto& macros = TFrm_Edit::Macros();
    for (std::size_t i = 0; i < macros.size(); ++i) {
      const std::wstring text = L"&" + std::to_wstring(i + 1) + L": " + ToWide(macros.at(i).caption);
      ::AppendMenuW(popup.get(), MF_STRING, static_cast<UINT_PTR>(kFirstMacro + static_cast<int>(i)), text.c_str());
    }
    const std::wstring caption = ToWide(msg::kItemEditMacroMenu);
    if (::AppendMenuW(bar.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(popup.get()), caption.c_str()) == FALSE) return;
    (void)popup.release();  // the bar owns it now
    if (::SetMenu(Window(), bar.get()) == FALSE) return;
    (void)bar.release();  // the window owns it now
    // The bar takes its height from the client area: the dialog grows by as much.
    Grow(::GetSystemMetrics(SM_CYMENU));
  }

  void Grow(int by) {
    RECT frame{};
    ::GetWindowRect(Window(), &frame);
    ::SetWindowPos(Window(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + by,
                   SWP_NOMOVE | SWP_NOZORDER);
  }

  TFrm_Edit& model_;
  platform::win32::HookThread& hooks_;
  // The text's font; it outlives the window that uses it.
  FontCache fonts_;
  std::optional<HotKeyEditControl> hotKey_;
};

}  // namespace

void ShowItemEdit(TFrm_Edit& dialog, HWND owner, OpenDialogs& openDialogs, platform::win32::HookThread& hooks) {
  // The template's hotkey field is a common control of its own class.
  static const bool hotKeyClassReady = [] {
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_HOTKEY_CLASS};
    return ::InitCommonControlsEx(&classes) != FALSE;
  }();
  (void)hotKeyClassReady;
  EditDialog view(dialog, openDialogs, hooks);
  view.Run(owner);
}

}  // namespace zelvar::ui::win32
