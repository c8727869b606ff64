#include "platform/sim/posix_library_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>

#include "base/text.h"

namespace zelvar::platform::sim {

namespace {

class PosixLibrary : public IDynamicLibrary {
 public:
  explicit PosixLibrary(void* handle) : handle_(handle) {}
  ~PosixLibrary() override { ::dlclose(handle_); }
  PosixLibrary(const PosixLibrary&) = delete;
  PosixLibrary& operator=(const PosixLibrary&) = delete;

  LibraryProc Symbol(const char* name) override { return reinterpret_cast<LibraryProc>(::dlsym(handle_, name)); }

 private:
  void* handle_;
};

}  // namespace

bool PosixLibraryLoader::FileExists(std::u16string_view path) {
  struct stat info {};
  return ::stat(ToLibraryPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::unique_ptr<IDynamicLibrary> PosixLibraryLoader::Load(std::u16string_view path) {
  // RTLD_LOCAL keeps the library's symbols out of the global namespace, so two
  // loads of different files cannot resolve into each other.
  void* handle = ::dlopen(ToLibraryPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  return std::make_unique<PosixLibrary>(handle);
}

std::string PosixLibraryLoader::ToLibraryText(std::u16string_view text) { return Utf16ToUtf8(text); }

std::u16string PosixLibraryLoader::FromLibraryText(std::string_view text) { return Utf8ToUtf16(text); }

std::string PosixLibraryLoader::ToLibraryPath(std::u16string_view path) {
  std::string native = Utf16ToUtf8(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

}  // namespace zelvar::platform::sim
