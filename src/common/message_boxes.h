#pragma once
// The standard message boxes, all owned by the application window and all
// carrying the program's title.

#include <exception>
#include <string_view>

#include "platform/platform.h"

namespace zelvar {

platform::MessageBoxResult ShowConfirm(platform::Platform& platform, std::u16string_view text);
bool ConfirmOk(platform::Platform& platform, std::u16string_view text);      // OK pressed
bool ConfirmCancel(platform::Platform& platform, std::u16string_view text);  // Cancel pressed
// Warning icon with Cancel as the default button, for destructive actions.
platform::MessageBoxResult ShowConfirmWarning(platform::Platform& platform, std::u16string_view text);
bool ConfirmWarningCancel(platform::Platform& platform, std::u16string_view text);
void ShowInfo(platform::Platform& platform, std::u16string_view text);
void ShowWarning(platform::Platform& platform, std::u16string_view text);
void ShowError(platform::Platform& platform, std::u16string_view text);
// The general handler of every user action: the error's own message in an error box.
void ShowExceptionError(platform::Platform& platform, const std::exception& error);

// A single-line edit box as the dialog helpers need it.
class ITextInput {
 public:
  virtual ~ITextInput() = default;
  virtual std::u16string Text() const = 0;
  virtual void Focus() = 0;
};

// When the edit box is empty: error box with `text`, focus the box, false.
bool RequireText(platform::Platform& platform, ITextInput& edit, std::u16string_view text);

}  // namespace zelvar
