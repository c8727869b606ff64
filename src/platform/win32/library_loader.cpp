#include "platform/win32/library_loader.h"

#include <climits>

#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace zelvar::platform::win32 {

namespace {

struct ModuleTraits {
  using Value = HMODULE;
  static Value Invalid() noexcept { return nullptr; }
  static bool IsValid(Value v) noexcept { return v != nullptr; }
  static void Release(Value v) noexcept { ::FreeLibrary(v); }
};
using UniqueModule = UniqueResource<ModuleTraits>;

class Win32Library final : public IDynamicLibrary {
 public:
  explicit Win32Library(HMODULE module) : module_(module) {}

  LibraryProc Symbol(const char* name) override {
    // FARPROC and LibraryProc are both plain function pointers; the caller
    // casts to the export's real type.
    return reinterpret_cast<LibraryProc>(::GetProcAddress(module_.get(), name));
  }

 private:
  UniqueModule module_;
};

}  // namespace

bool Win32LibraryLoader::FileExists(std::u16string_view path) {
  const DWORD attributes = ::GetFileAttributesW(ToWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::unique_ptr<IDynamicLibrary> Win32LibraryLoader::Load(std::u16string_view path) {
  // The library's folder may be searched for its dependencies only when the
  // path is a full one.
  const std::wstring wide = ToWide(path);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return nullptr;
    const bool fits = length < full.size();
    full.resize(length);
    if (fits) break;
  }
  DWORD previousMode = 0;
  const bool modeSet = ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode) != FALSE;
  // Its dependencies come from its own folder and the system folder, never
  // from the folder the program was started in or the search path.
  UniqueModule module(
      ::LoadLibraryExW(full.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (modeSet) ::SetThreadErrorMode(previousMode, nullptr);
  if (!module) return nullptr;
  return std::make_unique<Win32Library>(module.release());
}

std::string Win32LibraryLoader::ToLibraryText(std::u16string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const std::wstring wide = ToWide(text);
  const int length = static_cast<int>(wide.size());
  // A system whose ANSI code page is UTF-8 refuses a substitute character.
  const char* substitute = ::GetACP() == CP_UTF8 ? nullptr : "?";
  const int size = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, substitute, nullptr);
  if (size <= 0) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  const int written = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), length, bytes.data(), size, substitute, nullptr);
  bytes.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return bytes;
}

std::u16string Win32LibraryLoader::FromLibraryText(std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int size = ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  const int written = ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), size);
  wide.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return FromWide(wide);
}

std::string Win32LibraryLoader::ToLibraryPath(std::u16string_view path) { return ToLibraryText(path); }

}  // namespace zelvar::platform::win32
