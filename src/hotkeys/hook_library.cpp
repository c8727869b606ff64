#include "hotkeys/hook_library.h"

#include "base/error.h"
#include "common/messages.h"

namespace zelvar {

HookLibrary::HookLibrary(platform::ILibraryLoader& loader, std::u16string_view programFolder) {
  std::u16string path(programFolder);
  if (!path.empty() && path.back() != u'\\' && path.back() != u'/') path += u'\\';
  path += kHookLibraryFile;

  if (!loader.FileExists(path)) throw ZelvarError(std::u16string(msg::kHookLibraryMissing));
  library_ = loader.Load(path);
  if (library_ == nullptr) throw ZelvarError(std::u16string(msg::kHookLibraryVersion));
  setHook_ = reinterpret_cast<SetHookFn>(library_->Symbol("SetHookFunc"));
  resetHook_ = reinterpret_cast<ResetHookFn>(library_->Symbol("ResetHookFunc"));
  if (setHook_ == nullptr || resetHook_ == nullptr) throw ZelvarError(std::u16string(msg::kHookLibraryLoadFailed));
}

HookLibrary::~HookLibrary() { ResetHook(); }

bool HookLibrary::SetHook(platform::WindowHandle window) {
  hooked_ = setHook_(reinterpret_cast<void*>(window)) != 0;
  return hooked_;
}

void HookLibrary::ResetHook() {
  if (!hooked_) return;
  resetHook_();
  hooked_ = false;
}

}  // namespace zelvar
