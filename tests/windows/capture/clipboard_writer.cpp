// zelvar_clipboard_writer: puts a text or a file list on the clipboard from a
// process of its own, as another application would.
//
//   zelvar_clipboard_writer --text <text>
//   zelvar_clipboard_writer --files <path> [<path> ...]
//
// Exit code 0 when the clipboard holds it, 1 on a usage error, 2 when the
// clipboard could not be opened or written.

// <windows.h> must come first.
// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
// clang-format on

#include <cstring>
#include <string>
#include <vector>

namespace {

// Puts `memory` on the clipboard as `format`; the system owns it afterwards.
bool Publish(UINT format, HGLOBAL memory) {
  // Another program (the listener under test) may be reading it right now.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (::OpenClipboard(nullptr)) {
      const bool ok = ::EmptyClipboard() && ::SetClipboardData(format, memory) != nullptr;
      ::CloseClipboard();
      if (!ok) ::GlobalFree(memory);
      return ok;
    }
    ::Sleep(20);
  }
  ::GlobalFree(memory);
  return false;
}

HGLOBAL Text(const std::wstring& text) {
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (memory == nullptr) return nullptr;
  auto* target = static_cast<wchar_t*>(::GlobalLock(memory));
  std::memcpy(target, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  ::GlobalUnlock(memory);
  return memory;
}

// The shell's format for copied files: a DROPFILES header, then the wide
// paths, each ended by a NUL, and one more NUL at the end.
HGLOBAL FileList(const std::vector<std::wstring>& paths) {
  std::wstring joined;
  for (const auto& path : paths) {
    joined += path;
    joined.push_back(L'\0');
  }
  joined.push_back(L'\0');
  const SIZE_T size = sizeof(DROPFILES) + joined.size() * sizeof(wchar_t);
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (memory == nullptr) return nullptr;
  auto* bytes = static_cast<char*>(::GlobalLock(memory));
  auto* header = reinterpret_cast<DROPFILES*>(bytes);
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  std::memcpy(bytes + sizeof(DROPFILES), joined.data(), joined.size() * sizeof(wchar_t));
  ::GlobalUnlock(memory);
  return memory;
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 3) return 1;
  const std::wstring mode = argv[1];
  int rc = 1;
  if (mode == L"--text" && argc == 3) {
    HGLOBAL memory = Text(argv[2]);
    rc = memory != nullptr && Publish(CF_UNICODETEXT, memory) ? 0 : 2;
  } else if (mode == L"--files") {
    HGLOBAL memory = FileList(std::vector<std::wstring>(argv + 2, argv + argc));
    rc = memory != nullptr && Publish(CF_HDROP, memory) ? 0 : 2;
  }
  ::LocalFree(argv);
  return rc;
}
