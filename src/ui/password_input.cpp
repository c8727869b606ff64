#include "ui/password_input.h"

#include "base/error.h"
#include "base/rc4.h"
#include "base/text.h"
#include "common/messages.h"
#include "settings/cryption_service.h"

namespace zelvar {

namespace {

// The entry is a secret: its copies in the model are wiped after use.
struct WipedText {
  std::u16string text;
  ~WipedText() { WipeSecret(text.data(), text.size() * sizeof(char16_t)); }
};

}  // namespace

TFrm_PasswordInput::TFrm_PasswordInput(platform::Platform& platform, TCryptionService& cryption)
    : platform_(platform), cryption_(cryption) {}

std::u16string_view TFrm_PasswordInput::Caption() const { return msg::kPasswordInputTitle; }
std::u16string_view TFrm_PasswordInput::LabelCaption() const { return msg::kPasswordInputLabel; }
std::u16string_view TFrm_PasswordInput::OkCaption() const { return msg::kPasswordInputOk; }
std::u16string_view TFrm_PasswordInput::CloseCaption() const { return msg::kPasswordInputClose; }

std::u16string TFrm_PasswordInput::LimitInput(std::u16string_view text) {
  if (text.size() <= kMaxPasswordLength) return std::u16string(text);
  std::size_t length = kMaxPasswordLength;
  if (IsHighSurrogate(text[length - 1]) && IsLowSurrogate(text[length])) --length;
  return std::u16string(text.substr(0, length));
}

void TFrm_PasswordInput::ShowError(IPasswordInputView& view, std::u16string_view text) {
  platform::MessageBoxRequest request;
  request.text = std::u16string(text);
  request.caption = std::u16string(msg::kAppTitle);
  request.icon = platform::MessageBoxIcon::Error;
  // Owned by the dialog, so the box stays above it although the dialog is topmost.
  request.owner = view.Handle();
  platform_.MessageBoxes().Show(request);
}

void TFrm_PasswordInput::Close(IPasswordInputView& view) {
  if (closed_) return;
  closed_ = true;
  view.ClearPassword();
  view.CloseDialog();
}

void TFrm_PasswordInput::OkClicked(IPasswordInputView& view) {
  if (closed_) return;
  WipedText entry{LimitInput(WipedText{view.PasswordText()}.text)};
  if (entry.text.empty()) {
    ShowError(view, msg::kPasswordInputEmpty);
    view.FocusPassword();
    return;
  }
  bool right = false;
  try {
    right = cryption_.CheckPass(entry.text);
  } catch (const std::exception& e) {
    // The check file could not be read: the entry was not judged, so it is
    // not counted against the three tries.
    ShowError(view, ErrorText(e));
    view.FocusPassword();
    return;
  }
  if (right) {
    cryption_.SetPassword(entry.text);
    accepted_ = true;
    Close(view);
    return;
  }
  ++wrongEntries_;
  ShowError(view, msg::kPasswordInputWrong);
  if (wrongEntries_ >= kMaxWrongEntries) {
    Close(view);
    return;
  }
  view.ClearPassword();
  view.FocusPassword();
}

void TFrm_PasswordInput::CloseRequested(IPasswordInputView& view) { Close(view); }

bool RunStartupPasswordCheck(platform::Platform& platform, TCryptionService& cryption, IPasswordPrompt& prompt) {
  if (!cryption.PasswordInUse()) {
    try {
      cryption.DeletePassFile();
    } catch (const std::exception&) {
      // A leftover check file is never read while the password is off, and
      // the next start tries again; it is no reason to refuse to start.
    }
    return true;
  }
  TFrm_PasswordInput dialog(platform, cryption);
  prompt.ShowModal(dialog);
  return dialog.Accepted();
}

}  // namespace zelvar
