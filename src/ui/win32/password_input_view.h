#pragma once
// The password dialog on screen: its template (password_input.rc) run as a
// modal dialog whose OK and Close go straight to TFrm_PasswordInput.

#include "platform/platform.h"
#include "ui/password_input.h"
#include "ui/win32/resource_ids.h"

namespace zelvar::ui::win32 {

// Control identifiers of the dialog, for tests that drive it.
inline constexpr int kPasswordEditId = IDC_PASSWORD_INPUT_E_PASSWORD;   // E_Password
inline constexpr int kPasswordLabelId = IDC_PASSWORD_INPUT_L_PASSWORD;  // L_Password
// B_OK and B_Close are IDOK (1) and IDCANCEL (2), so Enter and Esc reach them.

class Win32PasswordPrompt final : public IPasswordPrompt {
 public:
  // `owner` 0: the dialog stands on its own (at start-up there is no window yet).
  explicit Win32PasswordPrompt(platform::WindowHandle owner = 0) : owner_(owner) {}
  // Runs the dialog's modal loop until the model has closed it. A dialog that
  // cannot be shown leaves the model unaccepted.
  void ShowModal(TFrm_PasswordInput& dialog) override;

 private:
  platform::WindowHandle owner_;
};

}  // namespace zelvar::ui::win32
