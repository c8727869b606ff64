#pragma once
// System DLLs that are not on Windows' list of known DLLs, taken from the
// system folder only.
//
// The program is portable and often started from a download folder. Windows
// searches the program's folder first for every DLL in the import table that
// is not a known DLL, before any code of ours runs; a file planted there under
// such a name would run inside the program. So the exe imports only known DLLs
// (the test run checks its import table), and the few functions of other
// system DLLs are resolved here at their first use, from the system folder.
//
//   static const auto playSound = SystemFunction<decltype(::PlaySoundW)>(L"winmm.dll", "PlaySoundW");
//   if (playSound != nullptr) playSound(...);

#include "platform/win32/windows_api.h"

namespace zelvar::platform::win32 {

// Restricts the DLL search of the whole process, for every later load by name
// (also those the system's own DLLs make), to the system folder. Called first
// thing at the start of each program of ours.
void RestrictLibrarySearch() noexcept;

// The address of `function` in the system DLL `library` (a bare file name),
// loaded from the system folder. Null when either is missing. The DLL stays
// loaded for the rest of the process, as an imported one would: a function
// pointer kept in a static must never outlive its code.
FARPROC SystemProcedure(const wchar_t* library, const char* function) noexcept;

// SystemProcedure with the function's own type, e.g. decltype(::PlaySoundW).
template <typename Function>
Function* SystemFunction(const wchar_t* library, const char* function) noexcept {
  // Through the generic function pointer type, which converts to every other.
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(SystemProcedure(library, function)));
}

}  // namespace zelvar::platform::win32
