#include <climits>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"

namespace zelvar::platform::win32 {
namespace {

constexpr UINT kShiftJis = 932;

// No best fit: a character the code page cannot hold becomes the substitute
// "?" and counts as its one byte, instead of turning into a look-alike (U+00A5
// into a backslash, U+00A2 into a full-width cent). The Linux build converts the
// same way, so both count and write the same bytes.
constexpr DWORD kToMultiByteFlags = WC_NO_BEST_FIT_CHARS;

int WideLength(std::size_t size) { return size > INT_MAX ? -1 : static_cast<int>(size); }

std::string ToMultiByte(UINT codePage, std::u16string_view text) {
  const int length = WideLength(text.size());
  if (length <= 0) return {};
  const std::wstring wide = ToWide(text);
  const int size =
      ::WideCharToMultiByte(codePage, kToMultiByteFlags, wide.data(), length, nullptr, 0, "?", nullptr);
  if (size <= 0) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  const int written =
      ::WideCharToMultiByte(codePage, kToMultiByteFlags, wide.data(), length, bytes.data(), size, "?", nullptr);
  bytes.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return bytes;
}

std::u16string FromMultiByte(UINT codePage, std::string_view bytes) {
  const int length = WideLength(bytes.size());
  if (length <= 0) return {};
  const int size = ::MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  const int written = ::MultiByteToWideChar(codePage, 0, bytes.data(), length, wide.data(), size);
  wide.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return FromWide(wide);
}

}  // namespace

std::string Win32CodePage::ToCp932(std::u16string_view text) { return ToMultiByte(kShiftJis, text); }

std::u16string Win32CodePage::FromCp932(std::string_view bytes) { return FromMultiByte(kShiftJis, bytes); }

std::size_t Win32CodePage::Cp932ByteCount(std::u16string_view text) {
  const int length = WideLength(text.size());
  if (length <= 0) return 0;
  const std::wstring wide = ToWide(text);
  const int size =
      ::WideCharToMultiByte(kShiftJis, kToMultiByteFlags, wide.data(), length, nullptr, 0, "?", nullptr);
  return size > 0 ? static_cast<std::size_t>(size) : 0;
}

std::u16string Win32CodePage::FromSystemCodePage(std::string_view bytes) { return FromMultiByte(CP_ACP, bytes); }

}  // namespace zelvar::platform::win32
