#pragma once
// The start-up password dialog: what it shows and what its buttons do.
//
// The dialog is titled "パスワード入力", topmost and centred on the screen,
// with the label "パスワード", a masked edit (E_Password: "*" for every
// character, at most 50 characters) and the buttons "OK(&O)" and "閉じる(&X)".
// OK checks the entry against the check file; three wrong entries close the
// dialog. A right entry becomes the service's password; the dialog itself
// keeps no copy of it.
//
// The Win32 view only creates the controls and forwards the two buttons (and
// the window's close) here; the core shows the dialog through IPasswordPrompt,
// so the start-up check runs unchanged against a scripted prompt in tests.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zelvar {

class TCryptionService;

// The open dialog as the model sees it.
class IPasswordInputView {
 public:
  virtual ~IPasswordInputView() = default;
  virtual std::u16string PasswordText() const = 0;
  virtual void ClearPassword() = 0;
  virtual void FocusPassword() = 0;
  // Ends the modal dialog.
  virtual void CloseDialog() = 0;
  // Owner of the error boxes the dialog shows (0 for none).
  virtual platform::WindowHandle Handle() const = 0;
};

class TFrm_PasswordInput {
 public:
  static constexpr std::size_t kMaxPasswordLength = 50;
  static constexpr char16_t kPasswordChar = u'*';
  static constexpr int kMaxWrongEntries = 3;

  TFrm_PasswordInput(platform::Platform& platform, TCryptionService& cryption);

  std::u16string_view Caption() const;
  std::u16string_view LabelCaption() const;  // L_Password
  std::u16string_view OkCaption() const;     // B_OK
  std::u16string_view CloseCaption() const;  // B_Close

  // The text E_Password may hold: anything longer is cut to the first 50
  // characters, never between the halves of a surrogate pair.
  static std::u16string LimitInput(std::u16string_view text);

  // B_OK: an empty field is refused; a right password is taken and closes the
  // dialog; a wrong one is counted, and the third closes the dialog. An error
  // reading the check file is shown and counts as no attempt.
  void OkClicked(IPasswordInputView& view);
  // B_Close, Esc or the window's close box: the dialog ends unaccepted.
  void CloseRequested(IPasswordInputView& view);

  bool Accepted() const { return accepted_; }
  bool Closed() const { return closed_; }
  int WrongEntries() const { return wrongEntries_; }

 private:
  void ShowError(IPasswordInputView& view, std::u16string_view text);
  void Close(IPasswordInputView& view);

  platform::Platform& platform_;
  TCryptionService& cryption_;
  bool accepted_ = false;
  bool closed_ = false;
  int wrongEntries_ = 0;
};

// Shows the dialog modally; returns once the model has closed it.
class IPasswordPrompt {
 public:
  virtual ~IPasswordPrompt() = default;
  virtual void ShowModal(TFrm_PasswordInput& dialog) = 0;
};

// The start-up step of the password: when encryption and the password are both
// on, asks for it (true when a right one was entered; the service then holds
// it). Otherwise deletes a check file left from earlier and returns true.
// False means the program must end without reading or writing any data.
bool RunStartupPasswordCheck(platform::Platform& platform, TCryptionService& cryption, IPasswordPrompt& prompt);

}  // namespace zelvar
