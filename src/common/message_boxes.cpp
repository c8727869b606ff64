#include "common/message_boxes.h"

#include "base/error.h"
#include "common/messages.h"

namespace zelvar {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;
using platform::MessageBoxResult;

namespace {
MessageBoxResult Show(platform::Platform& platform, std::u16string_view text, MessageBoxButtons buttons,
                      MessageBoxIcon icon, int defaultButton = 0, platform::WindowHandle owner = 0) {
  platform::MessageBoxRequest request;
  request.text = std::u16string(text);
  request.caption = std::u16string(msg::kAppTitle);
  request.buttons = buttons;
  request.icon = icon;
  request.defaultButton = defaultButton;
  request.owner = owner;
  return platform.MessageBoxes().Show(request);
}
}  // namespace

MessageBoxResult ShowConfirm(platform::Platform& platform, std::u16string_view text, platform::WindowHandle owner) {
  return Show(platform, text, MessageBoxButtons::OkCancel, MessageBoxIcon::Question, 0, owner);
}

bool ConfirmOk(platform::Platform& platform, std::u16string_view text, platform::WindowHandle owner) {
  return ShowConfirm(platform, text, owner) == MessageBoxResult::Ok;
}

bool ConfirmCancel(platform::Platform& platform, std::u16string_view text) {
  return ShowConfirm(platform, text) == MessageBoxResult::Cancel;
}

MessageBoxResult ShowConfirmWarning(platform::Platform& platform, std::u16string_view text) {
  return Show(platform, text, MessageBoxButtons::OkCancel, MessageBoxIcon::Warning, 1);
}

bool ConfirmWarningCancel(platform::Platform& platform, std::u16string_view text) {
  return ShowConfirmWarning(platform, text) == MessageBoxResult::Cancel;
}

void ShowInfo(platform::Platform& platform, std::u16string_view text) {
  Show(platform, text, MessageBoxButtons::Ok, MessageBoxIcon::Information);
}

void ShowWarning(platform::Platform& platform, std::u16string_view text) {
  Show(platform, text, MessageBoxButtons::Ok, MessageBoxIcon::Warning);
}

void ShowError(platform::Platform& platform, std::u16string_view text, platform::WindowHandle owner) {
  Show(platform, text, MessageBoxButtons::Ok, MessageBoxIcon::Error, 0, owner);
}

void ShowExceptionError(platform::Platform& platform, const std::exception& error, platform::WindowHandle owner) {
  ShowError(platform, ErrorText(error), owner);
}

bool RequireText(platform::Platform& platform, ITextInput& edit, std::u16string_view text,
                 platform::WindowHandle owner) {
  if (!edit.Text().empty()) return true;
  ShowError(platform, text, owner);
  edit.Focus();
  return false;
}

}  // namespace zelvar
