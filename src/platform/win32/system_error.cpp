#include "platform/win32/system_error.h"

#include "base/text.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace zelvar::platform::win32 {

std::u16string SystemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const UniqueLocalMemory owner(buffer);
  if (length == 0 || buffer == nullptr) {
    return u"システム エラー (コード " + ToU16(static_cast<long long>(code)) + u")";
  }
  std::u16string text = FromWide(std::wstring_view(buffer, length));
  // The system's texts end with a line break, which would break the one-line
  // error boxes that put a prefix in front of them.
  if (!text.empty() && text.back() == u'\n') text.pop_back();
  if (!text.empty() && text.back() == u'\r') text.pop_back();
  return text;
}

void ThrowSystemError(DWORD code) { throw PlatformError(SystemMessage(code)); }

void ThrowLastError() { ThrowSystemError(::GetLastError()); }

}  // namespace zelvar::platform::win32
