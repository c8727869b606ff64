#pragma once
// wchar_t exists only at the Win32 calls; the program's text is std::u16string.
// Both are UTF-16 code units on Windows, so the conversion is a copy.

#include <string>
#include <string_view>

namespace zelvar::platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Win32 layer needs 16-bit wchar_t");

inline std::wstring ToWide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

inline std::u16string FromWide(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

// Text of a NUL-terminated buffer, or of its first `capacity` units when none ends it.
inline std::u16string FromWideBuffer(const wchar_t* buffer, std::size_t capacity) {
  std::size_t length = 0;
  while (length < capacity && buffer[length] != L'\0') ++length;
  return FromWide(std::wstring_view(buffer, length));
}

}  // namespace zelvar::platform::win32
