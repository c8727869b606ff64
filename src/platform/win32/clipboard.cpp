#include <cstring>

#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"

namespace zelvar::platform::win32 {
namespace {

constexpr wchar_t kOwnerClass[] = L"ZelvarClipboardOwner";

// Opens the clipboard or throws ClipboardBusyError with the system's reason.
class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND owner) : session_(owner) {
    if (!session_.isOpen()) {
      // Another program holds it. Some systems leave no error code behind;
      // the user still gets the text Windows gives for this case.
      const DWORD error = session_.error() != ERROR_SUCCESS ? session_.error() : ERROR_ACCESS_DENIED;
      throw ClipboardBusyError(SystemMessage(error));
    }
  }

 private:
  ClipboardSession session_;
};

}  // namespace

HWND Win32Clipboard::OwnerWindow() {
  if (!owner_) {
    EnsureWindowClass(kOwnerClass);
    // A message-only window: invisible, never enumerated, and enough for the
    // clipboard to know who changed it. Its messages are the system's defaults.
    owner_.Create({.className = kOwnerClass, .parent = HWND_MESSAGE}, nullptr);
  }
  return owner_.get();
}

// The system converts between the text formats on request, so any of them
// means text can be read as CF_UNICODETEXT.
bool Win32Clipboard::HasText() {
  return ::IsClipboardFormatAvailable(CF_UNICODETEXT) || ::IsClipboardFormatAvailable(CF_TEXT) ||
         ::IsClipboardFormatAvailable(CF_OEMTEXT);
}

bool Win32Clipboard::HasFileList() { return ::IsClipboardFormatAvailable(CF_HDROP) != FALSE; }

std::optional<std::u16string> Win32Clipboard::GetText() {
  const OpenedClipboard open(OwnerWindow());
  const HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
  if (data == nullptr) return std::nullopt;
  // The block belongs to whoever put it there: trust its size, not a terminator.
  const std::size_t units = ::GlobalSize(data) / sizeof(wchar_t);
  const GlobalLockGuard<const wchar_t> lock(data);
  if (lock.data() == nullptr) return std::nullopt;
  return FromWideBuffer(lock.data(), units);
}

std::optional<std::vector<std::u16string>> Win32Clipboard::GetFileList() {
  const OpenedClipboard open(OwnerWindow());
  const HANDLE data = ::GetClipboardData(CF_HDROP);
  if (data == nullptr) return std::nullopt;
  const HDROP drop = static_cast<HDROP>(data);
  const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  if (count == 0) return std::nullopt;
  std::vector<std::u16string> paths;
  paths.reserve(count);
  for (UINT i = 0; i < count; ++i) {
    // Asked for its length first, so that no path is ever cut at MAX_PATH.
    const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
    const UINT copied = ::DragQueryFileW(drop, i, path.data(), length + 1);
    path.resize(copied);
    paths.push_back(FromWide(path));
  }
  return paths;
}

bool Win32Clipboard::HasPrivateMark() {
  // Registered formats: the system gives every program the same number for a
  // name, so a format of that name is there whoever put it. A name it cannot
  // register (0) cannot be on the clipboard either.
  auto offered = [](const wchar_t* name) {
    const UINT format = ::RegisterClipboardFormatW(name);
    return format != 0 && ::IsClipboardFormatAvailable(format);
  };
  if (offered(L"ExcludeClipboardContentFromMonitorProcessing") || offered(L"Clipboard Viewer Ignore")) return true;
  const UINT keep = ::RegisterClipboardFormatW(L"CanIncludeInClipboardHistory");
  if (keep == 0 || !::IsClipboardFormatAvailable(keep)) return false;
  const OpenedClipboard open(OwnerWindow());
  const HANDLE data = ::GetClipboardData(keep);
  // The source spoke about keeping its content: a value that cannot be read
  // is taken as the careful answer.
  if (data == nullptr || ::GlobalSize(data) < sizeof(DWORD)) return true;
  const GlobalLockGuard<const unsigned char> lock(data);
  if (lock.data() == nullptr) return true;
  DWORD value = 0;
  std::memcpy(&value, lock.data(), sizeof(value));
  return value == 0;
}

void Win32Clipboard::SetText(std::u16string_view text) {
  UniqueGlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t)));
  if (!memory) ThrowLastError();
  {
    const GlobalLockGuard<wchar_t> lock(memory.get());
    if (lock.data() == nullptr) ThrowLastError();
    std::memcpy(lock.data(), text.data(), text.size() * sizeof(wchar_t));
    lock.data()[text.size()] = L'\0';
  }
  const OpenedClipboard open(OwnerWindow());
  if (!::EmptyClipboard()) ThrowLastError();
  if (::SetClipboardData(CF_UNICODETEXT, memory.get()) == nullptr) ThrowLastError();
  // The system owns the block now.
  (void)memory.release();
}

void Win32Clipboard::Clear() {
  const OpenedClipboard open(OwnerWindow());
  if (!::EmptyClipboard()) ThrowLastError();
}

}  // namespace zelvar::platform::win32
