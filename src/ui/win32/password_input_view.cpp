#include "ui/win32/password_input_view.h"

#include <string>

#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"
#include "ui/win32/modal_dialog.h"

namespace zelvar::ui::win32 {

namespace {

class PasswordDialog final : public ModalDialog, public IPasswordInputView {
 public:
  explicit PasswordDialog(TFrm_PasswordInput& model) : ModalDialog(IDD_PASSWORD_INPUT), model_(model) {}

  std::u16string PasswordText() const override { return Text(kPasswordEditId); }
  void ClearPassword() override { SetText(kPasswordEditId, u""); }
  void FocusPassword() override { Focus(kPasswordEditId); }
  void CloseDialog() override { End(IDCANCEL); }
  platform::WindowHandle Handle() const override { return platform::win32::FromHwnd(Window()); }

 private:
  void OnInit() override {
    // Set explicitly: with visual styles the edit would mask with a dot.
    ::SendMessageW(Item(kPasswordEditId), EM_SETPASSWORDCHAR, TFrm_PasswordInput::kPasswordChar, 0);
    LimitText(kPasswordEditId, TFrm_PasswordInput::kMaxPasswordLength);
    // The template's WS_EX_TOPMOST is not applied to dialogs on every system.
    ::SetWindowPos(Window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(Window());
    FocusPassword();
  }
  void OnOk() override { model_.OkClicked(*this); }
  void OnCancel() override { model_.CloseRequested(*this); }

  TFrm_PasswordInput& model_;
};

}  // namespace

void Win32PasswordPrompt::ShowModal(TFrm_PasswordInput& dialog) {
  PasswordDialog view(dialog);
  view.Run(platform::win32::ToHwnd(owner_));
}

}  // namespace zelvar::ui::win32
