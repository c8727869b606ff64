#pragma once
// The standard message boxes, all carrying the program's title. Without an
// owner a box stands over the whole program; a dialog gives its own window as
// the owner, so the box stays above it and goes with it.

#include <exception>
#include <string_view>

#include "platform/platform.h"

namespace zelvar {

platform::MessageBoxResult ShowConfirm(platform::Platform& platform, std::u16string_view text,
                                       platform::WindowHandle owner = 0);
bool ConfirmOk(platform::Platform& platform, std::u16string_view text, platform::WindowHandle owner = 0);  // OK pressed
bool ConfirmCancel(platform::Platform& platform, std::u16string_view text);  // Cancel pressed
// Warning icon with Cancel as the default button, for destructive actions.
platform::MessageBoxResult ShowConfirmWarning(platform::Platform& platform, std::u16string_view text);
bool ConfirmWarningCancel(platform::Platform& platform, std::u16string_view text);
void ShowInfo(platform::Platform& platform, std::u16string_view text);
void ShowWarning(platform::Platform& platform, std::u16string_view text);
void ShowError(platform::Platform& platform, std::u16string_view text, platform::WindowHandle owner = 0);
// The general handler of every user action: the error's own message in an error box.
void ShowExceptionError(platform::Platform& platform, const std::exception& error, platform::WindowHandle owner = 0);

// A single-line edit box as the dialog helpers need it.
class ITextInput {
 public:
  virtual ~ITextInput() = default;
  virtual std::u16string Text() const = 0;
  virtual void Focus() = 0;
};

// When the edit box is empty: error box with `text`, focus the box, false.
bool RequireText(platform::Platform& platform, ITextInput& edit, std::u16string_view text,
                 platform::WindowHandle owner = 0);

}  // namespace zelvar
