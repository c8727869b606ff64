#include "platform/win32/system_library.h"

namespace zelvar::platform::win32 {

void RestrictLibrarySearch() noexcept {
  // Nothing to restore when it fails (a system without the call): the loads
  // below name the system folder themselves.
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

FARPROC SystemProcedure(const wchar_t* library, const char* function) noexcept {
  // Each call adds a reference that is never given back, which keeps the DLL
  // for the process's life; the callers resolve once and keep the pointer.
  const HMODULE module = ::LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module != nullptr ? ::GetProcAddress(module, function) : nullptr;
}

}  // namespace zelvar::platform::win32
