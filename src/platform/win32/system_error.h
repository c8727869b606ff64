#pragma once
// The system's own message texts for Win32 error codes, and the exceptions that
// carry them.

#include <string>

#include "platform/platform.h"
#include "platform/win32/windows_api.h"

namespace zelvar::platform::win32 {

// FormatMessageW's text for `code` without its final line break. A code the
// system has no text for gets a short text naming the number.
std::u16string SystemMessage(DWORD code);

// PlatformError with SystemMessage(code).
[[noreturn]] void ThrowSystemError(DWORD code);

// PlatformError with the message of GetLastError(); call it right after the failed API.
[[noreturn]] void ThrowLastError();

}  // namespace zelvar::platform::win32
