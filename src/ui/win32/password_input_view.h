#pragma once
// The password dialog on screen: a modal dialog built from an in-memory
// template, whose buttons go straight to TFrm_PasswordInput.

#include "platform/platform.h"
#include "ui/password_input.h"

namespace zelvar::ui::win32 {

// Control identifiers of the dialog, for tests that drive it.
inline constexpr int kPasswordEditId = 1001;   // E_Password
inline constexpr int kPasswordLabelId = 1002;  // L_Password
// B_OK and B_Close are IDOK (1) and IDCANCEL (2), so Enter and Esc reach them.

class Win32PasswordPrompt final : public IPasswordPrompt {
 public:
  // `owner` 0: the dialog stands on its own (at start-up there is no window yet).
  explicit Win32PasswordPrompt(platform::WindowHandle owner = 0) : owner_(owner) {}
  // Runs the dialog's modal loop until the model closes it. If the dialog
  // cannot be created the model is closed unaccepted.
  void ShowModal(TFrm_PasswordInput& dialog) override;

 private:
  platform::WindowHandle owner_;
};

}  // namespace zelvar::ui::win32
