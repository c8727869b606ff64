#include "ui/win32/password_input_view.h"

#include <string>
#include <vector>

#include "base/rc4.h"
#include "common/messages.h"
#include "platform/win32/callback_guard.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace zelvar::ui::win32 {

namespace {

using platform::win32::FromWide;
using platform::win32::ToWide;

// An in-memory dialog template (DLGTEMPLATE with DS_SETFONT and its items).
class DialogTemplate {
 public:
  DialogTemplate(DWORD style, DWORD exStyle, short cx, short cy, std::u16string_view title,
                 std::u16string_view fontName, WORD pointSize) {
    Dword(style);
    Dword(exStyle);
    countAt_ = words_.size();
    Word(0);  // item count, filled in by Add
    Word(0);  // x, y: DS_CENTER places the dialog
    Word(0);
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    Word(0);  // no menu
    Word(0);  // the standard dialog class
    Text(title);
    Word(pointSize);
    Text(fontName);
  }

  // `classAtom`: 0x0080 button, 0x0081 edit, 0x0082 static.
  void Add(DWORD style, short x, short y, short cx, short cy, int id, WORD classAtom, std::u16string_view text) {
    if (words_.size() % 2 != 0) Word(0);  // items start on a DWORD boundary
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    for (short v : {x, y, cx, cy}) Word(static_cast<WORD>(v));
    Word(static_cast<WORD>(id));
    Word(0xFFFF);
    Word(classAtom);
    Text(text);
    Word(0);  // no creation data
    ++words_[countAt_];
  }

  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void Word(WORD w) { words_.push_back(w); }
  void Dword(DWORD d) {
    Word(LOWORD(d));
    Word(HIWORD(d));
  }
  void Text(std::u16string_view text) {
    words_.insert(words_.end(), text.begin(), text.end());
    Word(0);
  }

  // WORD elements keep the template 2-byte aligned; std::vector's storage is
  // aligned for any fundamental type, so the DWORD alignment of the start holds.
  std::vector<WORD> words_;
  std::size_t countAt_ = 0;
};

constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;

class PasswordDialogView final : public IPasswordInputView {
 public:
  explicit PasswordDialogView(TFrm_PasswordInput& model) : model_(model) {}

  std::u16string PasswordText() const override {
    HWND edit = ::GetDlgItem(window_, kPasswordEditId);
    const int length = ::GetWindowTextLengthW(edit);
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(edit, buffer.data(), length + 1);
    std::u16string text = FromWide(std::wstring_view(buffer.data(), static_cast<std::size_t>(copied > 0 ? copied : 0)));
    WipeSecret(buffer.data(), buffer.size() * sizeof(wchar_t));
    return text;
  }
  void ClearPassword() override { ::SetDlgItemTextW(window_, kPasswordEditId, L""); }
  void FocusPassword() override {
    HWND edit = ::GetDlgItem(window_, kPasswordEditId);
    ::SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
  }
  void CloseDialog() override { ::EndDialog(window_, 0); }
  platform::WindowHandle Handle() const override { return reinterpret_cast<platform::WindowHandle>(window_); }

  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return platform::win32::GuardCallback<INT_PTR>(FALSE,
                                                   [&] { return HandleMessage(window, message, wParam, lParam); });
  }

 private:
  static INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      auto* self = reinterpret_cast<PasswordDialogView*>(lParam);
      ::SetWindowLongPtrW(window, DWLP_USER, lParam);
      self->window_ = window;
      self->Initialise();
      return FALSE;  // the focus was set to the edit
    }
    auto* self = reinterpret_cast<PasswordDialogView*>(::GetWindowLongPtrW(window, DWLP_USER));
    if (self == nullptr) return FALSE;
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
      // Esc, the close box and B_Close all arrive as IDCANCEL.
      if (LOWORD(wParam) == IDOK) {
        self->model_.OkClicked(*self);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        self->model_.CloseRequested(*self);
        return TRUE;
      }
    }
    return FALSE;
  }

  void Initialise() {
    HWND edit = ::GetDlgItem(window_, kPasswordEditId);
    // Set explicitly: with visual styles the edit would mask with a dot.
    ::SendMessageW(edit, EM_SETPASSWORDCHAR, TFrm_PasswordInput::kPasswordChar, 0);
    ::SendMessageW(edit, EM_LIMITTEXT, TFrm_PasswordInput::kMaxPasswordLength, 0);
    // The template's WS_EX_TOPMOST is not applied to dialogs on every system.
    ::SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(window_);
    FocusPassword();
  }

  TFrm_PasswordInput& model_;
  HWND window_ = nullptr;
};

}  // namespace

void Win32PasswordPrompt::ShowModal(TFrm_PasswordInput& dialog) {
  DialogTemplate layout(DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOPMOST, 186,
                        54, dialog.Caption(), msg::kDialogFontName, 9);
  layout.Add(SS_LEFT, 8, 10, 40, 10, kPasswordLabelId, kStaticClass, dialog.LabelCaption());
  layout.Add(ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 8, 128, 13, kPasswordEditId, kEditClass, u"");
  layout.Add(BS_DEFPUSHBUTTON | WS_TABSTOP, 72, 32, 50, 14, IDOK, kButtonClass, dialog.OkCaption());
  layout.Add(BS_PUSHBUTTON | WS_TABSTOP, 128, 32, 50, 14, IDCANCEL, kButtonClass, dialog.CloseCaption());

  PasswordDialogView view(dialog);
  ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), layout.get(), reinterpret_cast<HWND>(owner_),
                            &PasswordDialogView::Procedure, reinterpret_cast<LPARAM>(&view));
}

}  // namespace zelvar::ui::win32
